/*
 * Runs a copy of the host program as a separate process, in a folder that lacks the application
 * library, and checks that it ends by itself with code 1.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The program is copied with its engine and plug-in but without data/app.so.
TEST(HostProgramTest, ExitsWithOneWhenTheApplicationLibraryIsMissing)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QFileInfo program(QStringLiteral(VEL_HOST_PROGRAM));
    const QDir buildFolder = program.dir();
    for (const QString &file : {QStringLiteral("velmoran"), QStringLiteral("libvelmoran_engine.so"),
                                QStringLiteral("libvelmoran_printing.so")}) {
        ASSERT_TRUE(QFile::copy(buildFolder.filePath(file), QDir(folder.path()).filePath(file)));
    }
    // The copy has to be executable by its owner, or the process would not start.
    QFile::setPermissions(QDir(folder.path()).filePath(QStringLiteral("velmoran")),
                          QFileDevice::ExeOwner | QFileDevice::ReadOwner);

    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Lets Qt start on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QDir(folder.path()).filePath(QStringLiteral("velmoran")),
                  {QStringLiteral("-reverse")});
    ASSERT_TRUE(process.waitForFinished(30000));
    // An exit code means something only after a normal exit, so a crash is ruled out first.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 1);
}

} // namespace
