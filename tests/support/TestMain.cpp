#include "support/TestSupport.h"

#include "core/AppPaths.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace testsupport {
QStringList &expectedWarnings();
}

namespace {

void failOnUnexpectedWarning(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtDebugMsg || type == QtInfoMsg) {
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
    qputenv("QT_QPA_PLATFORM", "offscreen");
    testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("com.velmoran"));
    QCoreApplication::setApplicationName(QStringLiteral("velmoran-tests"));
    core::setAssetsFolder(QStringLiteral(VEL_ASSETS_DIR));
    qInstallMessageHandler(failOnUnexpectedWarning);
    testing::UnitTest::GetInstance()->listeners().Append(new ExpectedWarningsReset);
    return RUN_ALL_TESTS();
}
