// Build-time tool: makes the blank seed database of a new shop, the eight base tables at schema
// version 0 and one administrator account, and writes the account's name and password to a file
// beside the program for the person who installs it.
//
// vel_seed_maker <schema.sql> <seed.db> <admin-name-file> <admin-password-file> <account-file>
//
// Name and password are read from files (written by CMake from its cache) so the password never
// shows on a command line; an empty password file means "generate one".

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QString>

#include <crypt.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

[[noreturn]] void fail(const QString &message)
{
    throw std::runtime_error(message.toStdString());
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    }
    return file.readAll();
}

// A password for the first log-in: 16 characters without look-alikes (0/O, 1/l/I).
QByteArray generatePassword()
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QByteArray password;
    for (int i = 0; i < 16; ++i) {
        password.append(alphabet[QRandomGenerator::system()->bounded(
            static_cast<quint32>(sizeof alphabet - 1))]);
    }
    return password;
}

// bcrypt, cost 10, "$2a$" prefix, as the log-in screen checks it.
QByteArray hashPassword(const QByteArray &password)
{
    char setting[CRYPT_GENSALT_OUTPUT_SIZE] = {};
    if (!crypt_gensalt_rn("$2a$", 10, nullptr, 0, setting, sizeof setting)) {
        fail(QStringLiteral("crypt_gensalt_rn failed"));
    }
    auto data = std::make_unique<crypt_data>();
    std::memset(data.get(), 0, sizeof(crypt_data));
    const char *hash = crypt_r(password.constData(), setting, data.get());
    if (!hash || std::strncmp(hash, "$2a$10$", 7) != 0 || std::strlen(hash) != 60) {
        fail(QStringLiteral("bcrypt hashing failed"));
    }
    return QByteArray(hash);
}

struct Closer
{
    void operator()(sqlite3 *db) const { sqlite3_close_v2(db); }
};

void check(sqlite3 *db, int rc, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        fail(QStringLiteral("%1: %2").arg(QLatin1String(what),
                                          QString::fromUtf8(sqlite3_errmsg(db))));
    }
}

void writeSeed(const QString &path, const QByteArray &schema, const QByteArray &name,
               const QByteArray &hash)
{
    QFile::remove(path);
    sqlite3 *raw = nullptr;
    const int opened = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, Closer> db(raw);
    check(raw, opened, "open");
    check(raw, sqlite3_exec(raw, "BEGIN", nullptr, nullptr, nullptr), "begin");
    check(raw, sqlite3_exec(raw, schema.constData(), nullptr, nullptr, nullptr), "schema");
    sqlite3_stmt *insert = nullptr;
    check(raw,
          sqlite3_prepare_v2(
              raw, "INSERT INTO users (username, password, `rank`) VALUES (?, ?, 'admin')", -1,
              &insert, nullptr),
          "prepare");
    sqlite3_bind_text(insert, 1, name.constData(), static_cast<int>(name.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, hash.constData(), static_cast<int>(hash.size()), SQLITE_TRANSIENT);
    const int stepped = sqlite3_step(insert);
    sqlite3_finalize(insert);
    check(raw, stepped, "insert");
    check(raw, sqlite3_exec(raw, "PRAGMA user_version = 0; COMMIT", nullptr, nullptr, nullptr),
          "commit");
}

void writeAccountFile(const QString &path, const QByteArray &name,
                      const std::optional<QByteArray> &generated)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QByteArray text = "Nom d'utilisateur : " + name + '\n';
    if (generated) {
        text += "Mot de passe : " + *generated + '\n';
    } else {
        text += "Mot de passe : celui donné à la configuration (VEL_ADMIN_PASSWORD)\n";
    }
    file.write(text);
    if (!file.commit()) {
        fail(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 6) {
        std::fprintf(stderr,
                     "usage: %s <schema.sql> <seed.db> <admin-name-file> "
                     "<admin-password-file> <account-file>\n",
                     argv[0]);
        return 2;
    }
    try {
        const QString seedPath = QFile::decodeName(argv[2]);
        const QByteArray schema = readFile(QFile::decodeName(argv[1]));
        QByteArray name = readFile(QFile::decodeName(argv[3])).trimmed();
        if (name.isEmpty()) {
            name = "admin";
        }
        QByteArray password = readFile(QFile::decodeName(argv[4]));
        std::optional<QByteArray> generated;
        if (password.isEmpty()) {
            password = generatePassword();
            generated = password;
        }

        // Made beside the seed and renamed at the end: a build stopped half-way leaves no seed.
        QDir().mkpath(QFileInfo(seedPath).absolutePath());
        const QString partial = seedPath + QStringLiteral(".part");
        writeSeed(partial, schema, name, hashPassword(password));
        if (std::rename(QFile::encodeName(partial).constData(),
                        QFile::encodeName(seedPath).constData()) != 0) {
            fail(QStringLiteral("cannot rename %1 to %2").arg(partial, seedPath));
        }
        writeAccountFile(QFile::decodeName(argv[5]), name, generated);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "vel_seed_maker: %s\n", error.what());
        return 1;
    }
    return 0;
}
