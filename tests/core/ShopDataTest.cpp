#include "core/base/AppPaths.h"
#include "core/db/DataFolder.h"
#include "core/db/Database.h"
#include "core/i18n/Language.h"
#include "core/shell/ShopClaim.h"
#include "support/TempDatabase.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLockFile>
#include <QMessageBox>
#include <QPalette>
#include <QProcess>
#include <QStyle>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

constexpr auto kOwnerFile = QFile::ReadOwner | QFile::WriteOwner;
constexpr auto kOwnerFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

// The permission bits that matter: the owner's, the group's and everyone else's.
QFile::Permissions modeOf(const QString &path)
{
    const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                   QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                   QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    return QFileInfo(path).permissions() & all;
}

QString shippedSeed()
{
    return core::assetPath(u"assets/base_vierge.db"_s);
}

TEST(ShopDataTest, TheDataFolderAndTheDatabaseAreTheOwnersOnly)
{
    QTemporaryDir home;
    const QString folder = home.filePath(u"donnees"_s);
    const QString file = folder + u"/database.db"_s;
    core::prepareDatabaseFile(file, home.filePath(u"absent.db"_s), shippedSeed());
    EXPECT_EQ(modeOf(folder), kOwnerFolder);
    EXPECT_EQ(modeOf(file), kOwnerFile);

    // A shop left readable by an older version is tightened at its next opening.
    QFile::setPermissions(folder, kOwnerFolder | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(file, kOwnerFile | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray before = testsupport::fileBytes(file);
    core::prepareDatabaseFile(file, home.filePath(u"absent.db"_s), shippedSeed());
    EXPECT_EQ(modeOf(folder), kOwnerFolder);
    EXPECT_EQ(modeOf(file), kOwnerFile);
    EXPECT_EQ(testsupport::fileBytes(file), before);
}

TEST(ShopDataTest, AnEmptyDatabaseFileIsReplacedByTheBlankShop)
{
    struct Case
    {
        const char *behaviour;
        QByteArray content;
        bool seeded;
    };
    const Case cases[] = {
        {"a zero-byte file left by a crash is treated as missing", QByteArray(), true},
        {"a file that is not a database stays untouched", QByteArray("not a database"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        QTemporaryDir home;
        const QString file = home.filePath(u"database.db"_s);
        {
            QFile out(file);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(c.content);
        }
        core::prepareDatabaseFile(file, home.filePath(u"absent.db"_s), shippedSeed());
        EXPECT_EQ(testsupport::fileBytes(file),
                  c.seeded ? testsupport::fileBytes(shippedSeed()) : c.content);
    }
}

// The shop that the tests below give a second process of this program (VEL_TEST_SHOP).
QString shopOfSecondProcess()
{
    return qEnvironmentVariable("VEL_TEST_SHOP");
}

// Starts this test program again, running only the test named, on shop.
void startSecondProcess(QProcess &process, const QString &test, const QString &shop)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"VEL_TEST_SHOP"_s, shop);
    // Run split into shards, this program's shard would not hold the second process's test: it
    // runs whole, whatever shard this test is part of.
    for (const QString &shard :
         {u"GTEST_TOTAL_SHARDS"_s, u"GTEST_SHARD_INDEX"_s, u"GTEST_SHARD_STATUS_FILE"_s}) {
        environment.remove(shard);
    }
    process.setProcessEnvironment(environment);
    process.start(QCoreApplication::applicationFilePath(), {u"--gtest_filter="_s + test});
}

// Run as a second process by the test below: holds the shop's lock until it is killed.
TEST(ShopLockHolder, HoldsTheLockUntilKilled)
{
    const QString file = shopOfSecondProcess();
    if (file.isEmpty()) {
        GTEST_SKIP() << "only run as the second process of the shop lock test";
    }
    ASSERT_EQ(core::lockShop(file), core::ShopLock::Taken);
    fputs("locked\n", stdout);
    fflush(stdout);
    QThread::sleep(60);
}

// Run as a second process by the test below: claims the shop, then ends as the Windows host ends
// its process: once the application object is gone, without the libraries' static destructors.
TEST(ShopLockHolder, EndsWithoutStaticDestructors)
{
    const QString file = shopOfSecondProcess();
    if (file.isEmpty()) {
        GTEST_SKIP() << "only run as the second process of the shop release test";
    }
    ASSERT_TRUE(core::claimShop(file));
    fputs("claimed\n", stdout);
    fflush(stdout);
    std::atexit([] { std::_Exit(0); });
}

TEST(ShopDataTest, TheShopIsGivenBackWhenTheProgramEnds)
{
    QTemporaryDir home;
    const QString file = home.filePath(u"database.db"_s);
    QProcess program;
    startSecondProcess(program, u"ShopLockHolder.EndsWithoutStaticDestructors"_s, file);
    ASSERT_TRUE(program.waitForFinished(30000));
    const QByteArray said = program.readAllStandardOutput();
    ASSERT_TRUE(said.contains("claimed")) << said.constData();
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(file + u".lock"_s)) << "the lock outlived the program";
}

// A refused claim gives the application the program's look and a language before its message, as
// at a real start; the tests after these get the bare application back.
class KeepsApplicationLook
{
public:
    ~KeepsApplicationLook()
    {
        testsupport::setLanguage(u"fr"_s);
        qApp->setStyleSheet(m_sheet);
        qApp->setProperty("velAppTheme", m_themed);
        QApplication::setPalette(m_palette);
        QApplication::setFont(m_font);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        QApplication::setStyle(m_style);
    }

private:
    QString m_sheet = qApp->styleSheet();
    QVariant m_themed = qApp->property("velAppTheme");
    QPalette m_palette = QApplication::palette();
    QFont m_font = QApplication::font();
    QString m_style = QApplication::style()->name();
};

TEST(ShopDataTest, ASecondProgramOnTheSameShopIsToldAndLeaves)
{
    const KeepsApplicationLook keep;
    QTemporaryDir home;
    const QString file = home.filePath(u"database.db"_s);
    QProcess holder;
    startSecondProcess(holder, u"ShopLockHolder.HoldsTheLockUntilKilled"_s, file);
    ASSERT_TRUE(holder.waitForStarted());
    QByteArray said;
    while (!said.contains("locked") && holder.waitForReadyRead(10000)) {
        said += holder.readAllStandardOutput();
    }
    ASSERT_TRUE(said.contains("locked")) << said.constData();

    EXPECT_EQ(core::lockShop(file), core::ShopLock::InUse);
    QString shown;
    QTimer::singleShot(0, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = core::withoutDirectionMark(box->text());
            box->accept();
        }
    });
    EXPECT_FALSE(core::claimShop(file));
    EXPECT_TRUE(shown.startsWith(u"VELMORAN est déjà ouvert"_s)) << shown.toStdString();
    EXPECT_FALSE(QFileInfo::exists(file)) << "the second program touched the database";

    // The first program crashes: its lock no longer blocks the next start.
    holder.kill();
    holder.waitForFinished();
    EXPECT_EQ(core::lockShop(file), core::ShopLock::Taken);
    EXPECT_TRUE(core::claimShop(file));
    EXPECT_EQ(modeOf(file + u".lock"_s), kOwnerFile);
    core::releaseShop();
    EXPECT_FALSE(QFileInfo::exists(file + u".lock"_s));
}

// The text of the message box that claimShop shows, answered at once; empty when none showed.
QString claimShopMessage(const QString &file, bool *claimed)
{
    QString shown;
    QObject answering; // a claim that shows nothing leaves no answer behind for the next one
    QTimer::singleShot(0, &answering, [&shown] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = core::withoutDirectionMark(box->text());
            box->accept();
        }
    });
    *claimed = core::claimShop(file);
    return shown;
}

// A lock file as QLockFile writes it: the process number, the program's name and the machine's.
QByteArray lockNaming(qint64 pid, const QString &computer = QSysInfo::machineHostName())
{
    return QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
           computer.toUtf8() + '\n';
}

// The lock file this very process writes: what a copy that had the same process number left.
QByteArray lockOfThisProcess()
{
    QTemporaryDir folder;
    QLockFile lock(folder.filePath(u"database.db.lock"_s));
    EXPECT_TRUE(lock.tryLock(0));
    return testsupport::fileBytes(lock.fileName());
}

// The number of a process that has run and ended: no process has it now.
qint64 numberOfAnEndedProcess()
{
    QProcess gone;
    gone.start(u"true"_s);
    const qint64 pid = gone.waitForStarted() ? gone.processId() : 0;
    gone.waitForFinished();
    return pid;
}

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

TEST(ShopDataTest, ALockThatNamesNoRunningCopyIsTakenOver)
{
    const qint64 gonePid = numberOfAnEndedProcess();
    ASSERT_GT(gonePid, 0);
    QProcess other;
    other.start(u"sleep"_s, {u"60"_s});
    ASSERT_TRUE(other.waitForStarted());
    const qint64 otherPid = other.processId();

    struct Case
    {
        const char *behaviour;
        QByteArray content;
    };
    const Case cases[] = {
        {"an empty file, as a power cut right after making it leaves", QByteArray()},
        {"a file holding garbage", QByteArray("\x01\x1b[2J garbage\n")},
        {"a process that no longer runs", lockNaming(gonePid)},
        {"a running process that is another program", lockNaming(otherPid)},
        {"this very process, left by an earlier copy that had its number", lockOfThisProcess()},
        {"a crash before this computer was renamed: its own identifier, its old name",
         lockNaming(gonePid, u"ANCIEN-NOM"_s) + QSysInfo::machineUniqueId() + '\n'},
    };
    for (const Case &c : cases) {
        if (c.content.contains("ANCIEN-NOM") && QSysInfo::machineUniqueId().isEmpty()) {
            continue; // a system without an identifier knows its computers by name alone
        }
        SCOPED_TRACE(c.behaviour);
        QTemporaryDir home;
        const QString file = home.filePath(u"database.db"_s);
        writeFile(file + u".lock"_s, c.content);
        bool claimed = false;
        EXPECT_EQ(claimShopMessage(file, &claimed), QString());
        EXPECT_TRUE(claimed);
        EXPECT_EQ(modeOf(file + u".lock"_s), kOwnerFile);
        EXPECT_TRUE(testsupport::fileBytes(file + u".lock"_s)
                        .startsWith(QByteArray::number(QCoreApplication::applicationPid())));
        core::releaseShop();
    }
    other.kill();
    other.waitForFinished();
}

// Whether a copy still runs on another computer cannot be known from here: its lock is never
// taken over, even when its number is one of this computer's, and the owner is told which
// computer holds the shop and which file to remove if the program no longer runs there.
TEST(ShopDataTest, ALockOfAnotherComputerIsKeptAndItsMessageNamesThatComputer)
{
    const KeepsApplicationLook keep;
    const qint64 gonePid = numberOfAnEndedProcess();
    ASSERT_GT(gonePid, 0);

    struct Case
    {
        const char *behaviour;
        qint64 pid;
        const char *language;
    };
    const Case cases[] = {
        {"a number that no process has here", gonePid, "fr"},
        {"the number of this very process", QCoreApplication::applicationPid(), "fr"},
        {"the number of this very process, in Arabic", QCoreApplication::applicationPid(), "ar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        QTemporaryDir home;
        const QString file = home.filePath(u"database.db"_s);
        const QString lockFile = file + u".lock"_s;
        const QByteArray lock = lockNaming(c.pid, u"CAISSE-2"_s);
        writeFile(lockFile, lock);
        writeFile(home.filePath(u"langue"_s), c.language);

        QString computer;
        EXPECT_EQ(core::lockShop(file, &computer), core::ShopLock::HeldElsewhere);
        EXPECT_EQ(computer, u"CAISSE-2"_s);
        bool claimed = true;
        const QString shown = claimShopMessage(file, &claimed);
        EXPECT_FALSE(claimed);
        const QString text =
            core::trIn(QString::fromLatin1(c.language), u"base_ouverte_autre_ordinateur"_s);
        EXPECT_TRUE(shown.startsWith(text.left(text.indexOf(u'{')))) << shown.toStdString();
        EXPECT_TRUE(shown.contains(u"CAISSE-2"_s)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(QDir::toNativeSeparators(lockFile))) << shown.toStdString();
        EXPECT_EQ(testsupport::fileBytes(lockFile), lock)
            << "the other computer's lock was touched";
        EXPECT_FALSE(QFileInfo::exists(file)) << "the program touched the database";
    }
}

TEST(ShopDataTest, ALockThatCannotBeWrittenIsToldAndTheShopIsNotOpened)
{
    const KeepsApplicationLook keep;
    struct Case
    {
        const char *behaviour;
        bool lockIsAFolder; // else: no data folder at all
    };
    const Case cases[] = {
        {"the lock's place is taken by something that cannot be replaced", true},
        {"there is no data folder to put a lock in", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        QTemporaryDir home;
        QString file;
        if (c.lockIsAFolder) {
            file = home.filePath(u"database.db"_s);
            ASSERT_TRUE(QDir().mkpath(file + u".lock/inside"_s));
            EXPECT_EQ(core::lockShop(file), core::ShopLock::Failed);
        }
        bool claimed = true;
        EXPECT_EQ(claimShopMessage(file, &claimed), core::tr("base_verrou_impossible"));
        EXPECT_FALSE(claimed);
        EXPECT_FALSE(QFileInfo::exists(home.filePath(u"database.db"_s)))
            << "the program touched the database";
    }
}

// The second copy's message is the program's own: its title, its look and the language last
// chosen on that shop, whatever the language of the moment. Its text reads in that language's
// direction although it starts with the Latin "VELMORAN".
TEST(ShopDataTest, TheSecondCopysMessageSpeaksTheLastLanguageChosenOnTheShop)
{
    const KeepsApplicationLook keep;
    QTemporaryDir home;
    ASSERT_TRUE(QDir(home.path()).mkpath(u"arabe"_s) && QDir(home.path()).mkpath(u"francais"_s));
    const QString arabicShop = home.filePath(u"arabe/database.db"_s);
    const QString frenchShop = home.filePath(u"francais/database.db"_s);
    EXPECT_EQ(core::lastShopLanguage(arabicShop), u"fr"_s) << "French until a language is chosen";

    ASSERT_TRUE(core::claimShop(arabicShop));
    testsupport::setLanguage(u"ar"_s);
    EXPECT_EQ(core::lastShopLanguage(arabicShop), u"ar"_s);
    // Another shop claimed: the choices are kept for it from now on.
    ASSERT_TRUE(core::claimShop(frenchShop));
    testsupport::setLanguage(u"fr"_s);
    EXPECT_EQ(core::lastShopLanguage(frenchShop), u"fr"_s);
    EXPECT_EQ(core::lastShopLanguage(arabicShop), u"ar"_s);
    core::releaseShop();

    struct Case
    {
        const QString &shop;
        const char *language;
        Qt::LayoutDirection direction;
    };
    for (const Case &c :
         {Case{arabicShop, "ar", Qt::RightToLeft}, Case{frenchShop, "fr", Qt::LeftToRight}}) {
        SCOPED_TRACE(c.language);
        QString text;
        QString title;
        Qt::LayoutDirection direction = Qt::LeftToRight;
        Qt::LayoutDirection textDirection = Qt::LayoutDirectionAuto;
        QString look;
        QTimer::singleShot(0, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                text = core::withoutDirectionMark(box->text());
                // As its label lays it out: from the text's first letter that has a direction.
                textDirection = box->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
                title = box->windowTitle();
                direction = box->layoutDirection();
                look = box->property("look").toString();
                box->accept();
            }
        });
        core::tellShopInUse(c.shop);
        EXPECT_EQ(text, core::trIn(QString::fromLatin1(c.language), u"base_deja_ouverte"_s));
        EXPECT_EQ(title, u"VELMORAN"_s);
        EXPECT_EQ(direction, c.direction);
        EXPECT_EQ(textDirection, c.direction);
        EXPECT_EQ(look, u"confirm"_s);
        EXPECT_FALSE(qApp->styleSheet().isEmpty()) << "the program's style sheet";
    }
    testsupport::setLanguage(u"fr"_s);
}

} // namespace
