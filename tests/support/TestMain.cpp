#include "support/TestSupport.h"

#include "core/base/AppPaths.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <ctime>

namespace testsupport {
QStringList &expectedWarnings();
}

namespace {

void failOnUnexpectedWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg) {
        return;
    }
    // The offscreen platform says this for every dialog it shows; it is no fault of ours.
    if (message.contains(QLatin1String("propagateSizeHints"))) {
        return;
    }
    for (const QString &fragment : testsupport::expectedWarnings()) {
        if (message.contains(fragment)) {
            return;
        }
    }
    ADD_FAILURE() << "Unexpected Qt message: " << message.toStdString();
}

class ExpectedWarningsReset final : public testing::EmptyTestEventListener
{
    void OnTestEnd(const testing::TestInfo &) override { testsupport::expectedWarnings().clear(); }
};

} // namespace

int main(int argc, char **argv)
{
    // Every test runs offscreen, in a foreign time zone and a neutral locale, however it is
    // started, so that hidden dependencies on the machine's zone or language show.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TZ", "America/New_York");
    qputenv("LC_ALL", "C.UTF-8");
    tzset();
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("com.velmoran"));
    QCoreApplication::setApplicationName(QStringLiteral("velmoran-tests"));
    core::setAssetsFolder(QStringLiteral(VEL_ASSETS_DIR));
    qInstallMessageHandler(failOnUnexpectedWarning);
    testing::UnitTest::GetInstance()->listeners().Append(new ExpectedWarningsReset);
    return RUN_ALL_TESTS();
}
