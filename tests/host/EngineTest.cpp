/*
 * Drives the engine through its C interface, as a host program would. createWith makes a
 * controller that loads an application library and runs its entry; the tests then read back what
 * the entry left on the view, ask for frames, or register the printing plug-in and look its
 * service up by name. The PDF tests go on to print through that service into a temporary folder
 * and read the files back. The order is fixed: controller, registration, lookup, print.
 */
#include "PrintService.h"
#include "velmoran_engine.h"
#include "velmoran_printing.h"

#include "support/PdfText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lets a unique_ptr end a controller through the C interface. It is not called for a null pointer,
// so a failed creation needs no special care.
struct ControllerDeleter
{
    void operator()(VelViewController *controller) const { VelViewControllerDestroy(controller); }
};
using Controller = std::unique_ptr<VelViewController, ControllerDeleter>;

// The project and the argument array end with this function while the controller lives on, so
// nothing may read them through these pointers once the creation call has returned. The result is
// empty when creation fails.
Controller createWith(const char *library, std::vector<const char *> arguments)
{
    VelEngineProject project{};
    project.assets_path = "/tmp/assets";
    project.icu_data_path = "/tmp/icudtl.dat";
    project.app_library_path = library;
    project.argument_count = static_cast<int>(arguments.size());
    project.arguments = arguments.data();
    return Controller(VelViewControllerCreate(320, 200, &project));
}

// The printing plug-in registered with the engine in its test mode: each job written as a PDF
// into folder.
printing::PrintService *pdfFolderService(const Controller &controller, const QString &folder)
{
    // The variable is set around the registration alone, so the folder mode does not leak into a
    // test that registers the plug-in the ordinary way.
    qputenv("VELMORAN_PRINT_TO_DIR", folder.toUtf8());
    VelEngine *engine = VelViewControllerGetEngine(controller.get());
    VelPrintingPluginRegister(VelEngineGetRegistrarForPlugin(engine, "printing"));
    qunsetenv("VELMORAN_PRINT_TO_DIR");
    // The lookup gives an untyped pointer, so the cast is right only for the name under which a
    // PrintService is registered. An unknown name gives null, which callers have to check.
    return static_cast<printing::PrintService *>(
        VelEngineLookupService(engine, printing::kPrintServiceName));
}

QWidget *viewOf(const Controller &controller)
{
    // The test application leaves what it was given as properties on this widget, which is how a
    // test sees inside the loaded library.
    return static_cast<QWidget *>(VelViewControllerGetView(controller.get()));
}

TEST(EngineTest, TheApplicationReceivesTheArgumentsWithoutTheProgramName)
{
    // "-reverse" is also an option of Qt itself, one that turns the layout right to left. It must
    // reach the application as a plain argument and leave the layout direction alone.
    const Controller controller = createWith(VEL_TEST_APP, {"a", "b", "-reverse"});
    ASSERT_TRUE(controller);
    EXPECT_EQ(viewOf(controller)->property("arguments").toStringList(),
              (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("-reverse")}));
    EXPECT_EQ(viewOf(controller)->property("assets").toString(), QStringLiteral("/tmp/assets"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
}

TEST(EngineTest, TheFirstFrameCallbackRunsOnce)
{
    const Controller controller = createWith(VEL_TEST_APP, {});
    ASSERT_TRUE(controller);
    VelEngine *engine = VelViewControllerGetEngine(controller.get());
    int calls = 0;
    // A C callback cannot capture, so the counter travels as the user pointer and has to outlive
    // the wait below.
    VelEngineSetNextFrameCallback(
        engine, [](void *count) { ++*static_cast<int *>(count); }, &calls);
    VelEngineForceRedraw(engine);
    EXPECT_EQ(calls, 0) << "the frame is drawn from the event loop, not during the call";
    QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 5000);
    VelEngineForceRedraw(engine);
    // Gives the second redraw the chance to call back again. The second round handles events that
    // the first one posted.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
}

TEST(EngineTest, CreationFailsWhenTheLibraryIsMissingOrItsEntryFails)
{
    // Three ways to fail, one result: no library to load, an entry that returns non-zero, and an
    // entry that throws. The exception must end as an empty controller and not reach the caller.
    EXPECT_FALSE(createWith("/nonexistent/app.so", {}));
    EXPECT_FALSE(createWith(VEL_TEST_APP, {"fail"}));
    EXPECT_FALSE(createWith(VEL_TEST_APP, {"throw"}));
}

TEST(EngineTest, ThePrintingPluginIsFoundByItsServiceName)
{
    const Controller controller = createWith(VEL_TEST_APP, {});
    ASSERT_TRUE(controller);
    VelEngine *engine = VelViewControllerGetEngine(controller.get());
    // Before the registration the name is unknown, so the service found afterwards comes from the
    // plug-in.
    EXPECT_EQ(VelEngineLookupService(engine, printing::kPrintServiceName), nullptr);
    VelPrintingPluginRegister(VelEngineGetRegistrarForPlugin(engine, "printing"));
    auto *service = static_cast<printing::PrintService *>(
        VelEngineLookupService(engine, printing::kPrintServiceName));
    EXPECT_NE(service, nullptr);
}

// The printing plug-in in its test mode, writing into a folder of its own.
class PdfFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        controller = createWith(VEL_TEST_APP, {});
        // A fatal failure in SetUp keeps the test body from running, so the tests use service
        // without checking it.
        ASSERT_TRUE(controller);
        service = pdfFolderService(controller, folder.path());
        ASSERT_NE(service, nullptr);
    }

    // Declared before the controller and so destroyed after it: the folder is still there while
    // the engine shuts down.
    QTemporaryDir folder;
    Controller controller;
    // Borrowed from the engine, so good only as long as controller lives.
    printing::PrintService *service = nullptr;
};

TEST_F(PdfFolderTest, WithAnOutputFolderThePrintingPluginWritesEachJobAsAPdf)
{
    const printing::PageFormat roll{QSizeF(227, 300), QMarginsF()};
    printing::PageFormat given;
    const printing::PrintOutcome outcome =
        service->print(QStringLiteral("Bon de vente N° bon : VE000001"), roll,
                       [&given](QPagedPaintDevice &device, const printing::PageFormat &format) {
                           // Keeps the format handed to the callback, to compare with the one
                           // asked for. The painter ends with the callback, before the service
                           // returns.
                           given = format;
                           QPainter painter(&device);
                           painter.drawText(QPointF(20, 40), QStringLiteral("VE000001"));
                       });

    EXPECT_EQ(outcome, printing::PrintOutcome::Printed);
    EXPECT_EQ(given.size, roll.size);
    // Windows refuses a colon in a file name: the job's file reads "N° bon - ".
    QFile file(QDir(folder.path()).filePath(QStringLiteral("Bon de vente N° bon - VE000001.pdf")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const testsupport::PdfText text = testsupport::readPdfText(file.readAll());
    ASSERT_EQ(text.pageSizes.size(), 1u);
    EXPECT_EQ(text.pageSizes[0], QSizeF(227, 300));
    EXPECT_TRUE(text.find(QStringLiteral("VE000001")));
    // Only the file name gives up the colon; the title inside the PDF keeps the job name as it
    // was.
    EXPECT_EQ(text.title, QStringLiteral("Bon de vente N° bon : VE000001"));
}

// A voucher's file reads alike in both languages, whatever blanks each puts around its colon.
TEST_F(PdfFolderTest, AJobsColonReadsAsADashBetweenBlanksInBothLanguages)
{
    // A blank on both sides, on one side, or on neither: each colon must come out as " - ".
    const struct
    {
        QString job;
        QString file;
    } cases[] = {
        {QStringLiteral("Bon de vente N° bon : BV000002"),
         QStringLiteral("Bon de vente N° bon - BV000002.pdf")},
        {QStringLiteral("وصل بيع رقم الوصل: BV000002"),
         QStringLiteral("وصل بيع رقم الوصل - BV000002.pdf")},
        {QStringLiteral("Bon:BA000001"), QStringLiteral("Bon - BA000001.pdf")},
    };
    for (const auto &[job, file] : cases) {
        SCOPED_TRACE(job.toStdString());
        EXPECT_EQ(service->print(job, {QSizeF(227, 300), QMarginsF()},
                                 [](QPagedPaintDevice &device, const printing::PageFormat &) {
                                     QPainter painter(&device);
                                     painter.drawText(QPointF(20, 40), QStringLiteral("BV"));
                                 }),
                  printing::PrintOutcome::Printed);
        EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(file)))
            << QDir(folder.path()).entryList(QDir::Files).join(u',').toStdString();
    }
}

TEST_F(PdfFolderTest, ThePdfFolderTakesLongAndUnusualJobNames)
{
    // A label's job name is "name code": a code of 255 characters made a name that no file takes.
    const QString longCode(255, QLatin1Char('7'));
    // The two long codes differ in their last character alone, so cutting both short would give
    // one name twice and lose a file. The Arabic name has 204 characters but 407 bytes in UTF-8.
    // The others try path separators, refused and control characters, a leading dot, a trailing
    // dot and blank, and device names with and without an extension.
    const QString jobs[] = {
        QStringLiteral("Sucre ") + longCode,
        QStringLiteral("Sucre ") + longCode + QLatin1Char('8'),
        QStringLiteral("\u0633\u0643\u0631 ") + QString(200, QChar(0x0628)),
        QStringLiteral("../a/b\\c*?<>|\"\n\t\u2066x\u2069"),
        QStringLiteral(".cache"),
        QStringLiteral("Bon d'achat N° bon : BA000001"),
        QStringLiteral("Bon de commande : C1. "),
        QStringLiteral("con"),
        QStringLiteral("LPT1.notes"),
    };
    for (const QString &job : jobs) {
        SCOPED_TRACE(job.toStdString());
        const printing::PrintOutcome outcome =
            service->print(job, {QSizeF(227, 300), QMarginsF()},
                           [](QPagedPaintDevice &device, const printing::PageFormat &) {
                               QPainter painter;
                               // A failure here leaves only this callback, not the loop; the
                               // outcome is still checked below.
                               ASSERT_TRUE(painter.begin(&device));
                               painter.drawText(QPointF(20, 40), QStringLiteral("VE000001"));
                           });
        EXPECT_EQ(outcome, printing::PrintOutcome::Printed);
    }
    // One PDF per job, every one in the folder itself and readable.
    const QStringList written = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(written.size(), qsizetype(std::size(jobs))) << written.join(u',').toStdString();
    for (const QString &name : written) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(name.endsWith(QStringLiteral(".pdf")));
        EXPECT_FALSE(name.startsWith(QLatin1Char('.')));
        // A name Windows takes: none of its refused characters, no dot or blank before the
        // extension, no device name.
        for (const QChar c : name) {
            EXPECT_FALSE(QStringLiteral("<>:\"/\\|?*").contains(c) || c.unicode() < 0x20)
                << int(c.unicode());
        }
        // Takes off the four characters of ".pdf", leaving the part to which the rules on endings
        // and device names apply.
        const QString stem = name.chopped(4);
        EXPECT_FALSE(stem.endsWith(QLatin1Char('.')) || stem.endsWith(QLatin1Char(' ')));
        // A device name is refused alone or before a dot, in any case: "con" and "LPT1.notes"
        // would both match if left as they were.
        EXPECT_FALSE(QRegularExpression(QStringLiteral("^(con|prn|aux|nul|com\\d|lpt\\d)(\\..*)?$"),
                                        QRegularExpression::CaseInsensitiveOption)
                         .match(stem)
                         .hasMatch());
        // The limit is in bytes, not characters, which is what the Arabic job puts to the test.
        EXPECT_LE(name.toUtf8().size(), 255);
        QFile file(QDir(folder.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(testsupport::readPdfText(file.readAll()).find(QStringLiteral("VE000001")));
    }
}

} // namespace
