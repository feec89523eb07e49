/*
 * Drives the handling of product pictures with real files and a real database, from naming and
 * writing to replacing, deleting and showing them. Most tests on saved products start from
 * productWithPicture(), change or delete the product, then call expectNoOrphanFile(), which
 * compares the files in the folder with the image names in the product rows. Folder and table are
 * so checked as one shared state. The folder is found from the database by imagesFolder(), and
 * ProductImage can show a stored name once that lookup has been done, which is why folder() is
 * sometimes called for its effect alone.
 */
#include "CatalogueFixture.h"

#include "catalogue/ProductImage.h"
#include "catalogue/ProductImages.h"
#include "catalogue/ProductStore.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QSet>

#include <csignal>
#include <sys/resource.h>

using catalogue::PictureChoice;
using cataloguetest::CatalogueTest;

namespace {

// Pairs a path as the user picked it with the file name expected for the fixed time 1718000000000.
struct NameCase
{
    const char *picked;
    const char *name;
};

TEST(PictureNames, TakeTheTimeAndTheLowerCasedExtensionOfThePickedFile)
{
    // The extension is what follows the last dot of the last path part, in lower case:
    // "archive.tar.GZ" gives gz. "/home/v1.2/scan" has a dot in its folder alone, so like a name
    // without a dot, or with nothing after it, it falls back to png.
    const NameCase cases[] = {
        {"/home/said/photo.JPG", "produit_1718000000000.jpg"},
        {"/home/said/scan", "produit_1718000000000.png"},
        {"/home/v1.2/scan", "produit_1718000000000.png"},
        {"C:\\Images\\logo.Png", "produit_1718000000000.png"},
        {"archive.tar.GZ", "produit_1718000000000.gz"},
        {"photo.", "produit_1718000000000.png"},
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.picked);
        // The extension goes straight from one function to the other, so the png fallback may come
        // from either of them; what counts is the final name.
        const auto extension = catalogue::pickedImageExtension(QString::fromUtf8(c.picked));
        EXPECT_EQ(catalogue::productImageName(1718000000000, extension).toStdString(), c.name);
    }
}

// Encodes a real 8 by 8 PNG in a single colour, so that it can be decoded and recognised later
// from one pixel.
QByteArray pngBytes(const QColor &colour)
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    // The buffer writes into bytes, which holds the whole encoded picture once save() returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class PicturesTest : public CatalogueTest
{
protected:
    QString folder() { return catalogue::imagesFolder(db()); }

    // A set, because neither the order of a directory listing nor that of the product rows matters
    // when the two are compared.
    QSet<QString> files()
    {
        // The list is held in a variable since begin() and end() must come from the same object;
        // two calls of entries() would give iterators into two different lists.
        const QStringList names = entries();
        return QSet<QString>(names.begin(), names.end());
    }

    // Hidden files are listed too, so that a leftover whose name starts with a dot counts as a
    // file left behind.
    QStringList entries()
    {
        return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Products with an empty image name are skipped, as they own no file. Two products with the
    // same picture would count once.
    QSet<QString> namedPictures()
    {
        QSet<QString> names;
        for (const catalogue::Product &p : catalogue::listProducts(db())) {
            if (!p.image.isEmpty()) {
                names.insert(p.image);
            }
        }
        return names;
    }

    // Every file of the pictures folder is named by a product and every named file exists.
    void expectNoOrphanFile() { EXPECT_EQ(files(), namedPictures()); }

    // When scalar() gives no value the answer is an empty string, the same as for a product
    // without a picture.
    QString storedImage(qint64 id)
    {
        return scalar(QStringLiteral("SELECT image FROM produits WHERE id = :id"),
                      {{QStringLiteral("id"), id}})
            .value_or(QString());
    }

    // A product saved through the form's save with a picked picture.
    qint64 productWithPicture(const QString &code)
    {
        // No id and an empty old name mean a new product. The choice holds the stored name to
        // keep, the new bytes and their extension, in that order.
        const core::OperationResult saved = catalogue::saveProductWithPicture(
            db(), std::nullopt, {}, form(code),
            PictureChoice{{}, pngBytes(Qt::red), QStringLiteral("PNG")});
        // EXPECT and not ASSERT, because an ASSERT can return only from a function without a
        // result.
        EXPECT_TRUE(saved.ok) << saved.key.toStdString();
        // The id is looked up by code, so two calls in one test need different codes; a second
        // product with the same code would be refused.
        return productId(code);
    }
};

TEST_F(PicturesTest, WritesTheBytesUnderATimeStampedNameBesideTheDatabase)
{
    // The clock is read on both sides of the save, so the time inside the name can be checked
    // without knowing it exactly.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString name =
        catalogue::saveProductImage(db(), QByteArrayLiteral("picture"), QStringLiteral("JPG"));
    const qint64 after = QDateTime::currentMSecsSinceEpoch();

    const auto match = QRegularExpression(QStringLiteral("^produit_(\\d+)\\.jpg$")).match(name);
    ASSERT_TRUE(match.hasMatch()) << name.toStdString();
    EXPECT_GE(match.captured(1).toLongLong(), before);
    EXPECT_LE(match.captured(1).toLongLong(), after);

    const QString expectedFolder =
        QFileInfo(databasePath()).absolutePath() + QStringLiteral("/images");
    // This function is given no database: it answers from the folder that the save above has
    // already looked up. An empty name has no file, hence std::nullopt below.
    EXPECT_EQ(catalogue::productImageFile(name), expectedFolder + u'/' + name);
    QFile file(expectedFolder + u'/' + name);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("picture"));
    EXPECT_EQ(catalogue::productImageFile(QString()), std::nullopt);

    // The shop's pictures are the owner's only, like its database.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The owner's bits are masked away and the rest must be zero. Mode 0644, for example, would
    // leave ReadGroup and ReadOther and fail.
    EXPECT_EQ(QFileInfo(expectedFolder).permissions() & others, QFile::Permissions());
    EXPECT_EQ(file.permissions() & others, QFile::Permissions());
}

TEST_F(PicturesTest, PicturesSavedWithinOneMillisecondKeepTheirOwnFiles)
{
    QStringList names;
    // A tight loop makes several saves fall into the same millisecond, where the time alone would
    // give equal names.
    for (int i = 0; i < 20; ++i) {
        // The content is the turn's number, which later tells whose bytes a file holds.
        names << catalogue::saveProductImage(db(), QByteArray::number(i), std::nullopt);
    }
    ASSERT_EQ(QSet<QString>(names.begin(), names.end()).size(), 20);
    // The files are read after the last save, so a later picture written over an earlier one would
    // show as a wrong number.
    for (int i = 0; i < 20; ++i) {
        QFile file(QDir(folder()).filePath(names[i]));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray::number(i));
    }
}

// Lets a file grow only to a few kilobytes while it lives, as a full disk would.
class FileSizeLimit
{
public:
    // The limit applies to the whole process, files of the database included, so an instance
    // should live just around the write under test.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the code under test can handle, so this comes before the limit is lowered.
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // The copy keeps the hard limit; lowering the soft one alone lets an ordinary process
        // raise it again in the destructor.
        rlimit limited = m_previous;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    // Undoes the constructor in reverse: the limit goes up before the signal gets its old handler,
    // so the signal is not fatal while the limit is still low.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, m_previousHandler);
    }
    // A copy would restore the limit and the handler a second time, perhaps in the middle of
    // another instance's life.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;

private:
    rlimit m_previous{};
    void (*m_previousHandler)(int) = nullptr;
};

TEST_F(PicturesTest, AWriteThatFailsHalfWayLeavesNoFile)
{
    // Looks the folder up before the limit applies, so that this is not first done under it.
    folder();
    const QByteArray large(1 << 20, 'x');
    {
        // 16384 bytes fit and the picture has 1048576, so the write can begin but not finish.
        FileSizeLimit limit(16 * 1024);
        EXPECT_THROW(catalogue::saveProductImage(db(), large, QStringLiteral("jpg")),
                     catalogue::ImageError);
    }
    // Hidden entries are part of this list, so a partly written temporary file would fail the test
    // as well.
    EXPECT_EQ(entries(), QStringList());
}

TEST_F(PicturesTest, DeletingIgnoresEmptyMissingAndForeignNames)
{
    const QString kept = catalogue::saveProductImage(db(), QByteArrayLiteral("a"), std::nullopt);
    const QString removed = catalogue::saveProductImage(db(), QByteArrayLiteral("b"), std::nullopt);
    // This is where "../notes.txt" leads from the images folder, so the note must really exist for
    // its survival to prove anything.
    const QString outside = QFileInfo(databasePath()).absolutePath() + QStringLiteral("/notes.txt");
    QFile note(outside);
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();

    // Three names that must delete nothing, then one real picture. The last call shows that
    // deletion does work, so the survivors are not due to a function that does nothing.
    catalogue::deleteProductImage(db(), QString());
    catalogue::deleteProductImage(db(), QStringLiteral("produit_1.png"));
    catalogue::deleteProductImage(db(), QStringLiteral("../notes.txt"));
    catalogue::deleteProductImage(db(), removed);

    EXPECT_EQ(entries(), QStringList{kept});
    EXPECT_TRUE(QFileInfo::exists(outside));
}

TEST_F(PicturesTest, ANewProductKeepsItsPickedPicture)
{
    const qint64 id = productWithPicture(QStringLiteral("P"));
    EXPECT_TRUE(storedImage(id).startsWith(QStringLiteral("produit_")));
    EXPECT_TRUE(storedImage(id).endsWith(QStringLiteral(".png")));
    expectNoOrphanFile();
}

TEST_F(PicturesTest, ReplacingAPictureRemovesTheOldFile)
{
    const qint64 id = productWithPicture(QStringLiteral("P"));
    const QString old = storedImage(id);

    // The old name is passed twice, as the product's present picture and in the choice. The new
    // bytes win over it. They are PNG data given as "jpg", and the stored name follows the given
    // extension, not the content.
    const core::OperationResult saved = catalogue::saveProductWithPicture(
        db(), id, old, form(QStringLiteral("P")),
        PictureChoice{old, pngBytes(Qt::blue), QStringLiteral("jpg")});
    EXPECT_EQ(saved.key, QStringLiteral("prod_ok_modifie"));
    EXPECT_NE(storedImage(id), old);
    EXPECT_TRUE(storedImage(id).endsWith(QStringLiteral(".jpg")));
    expectNoOrphanFile();
}

// When nothing about the picture changes, no path may touch its file: an ordinary edit, an edit
// refused by a guard and a delete refused by a guard all leave it where it is.
TEST_F(PicturesTest, AnUnchangedPictureStaysWhateverTheSaveOrDeleteAnswers)
{
    struct Case
    {
        const char *behaviour;
        const char *expectedKey;
    };
    const Case cases[] = {
        {"an ordinary edit", "prod_ok_modifie"},
        {"an edit refused for a code another product has", "prod_err_existe"},
        {"a delete refused for the stock left", "prod_err_stock"},
    };
    // Owns the code that the second case tries to take.
    productWithPicture(QStringLiteral("TAKEN"));
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.behaviour);
        // Products of earlier turns stay in the table, so each turn uses its own code: K1, K2, K3.
        const QString code = QStringLiteral("K%1").arg(++n);
        const qint64 id = productWithPicture(code);
        const QString picture = storedImage(id);
        core::OperationResult answer;
        // The expected key also selects the action. QByteArray compares the text, where two plain
        // char pointers would compare addresses.
        if (QByteArray(c.expectedKey) == "prod_err_stock") {
            // Three pieces in stock are what makes the guard refuse the delete.
            shop().buy(id, 3);
            answer = catalogue::deleteProduct(db(), id);
        } else {
            const QString typedCode =
                QByteArray(c.expectedKey) == "prod_err_existe" ? QStringLiteral("TAKEN") : code;
            // A kept name without bytes means "unchanged"; an entirely empty choice would mean
            // "remove the picture".
            answer = catalogue::saveProductWithPicture(db(), id, picture, form(typedCode),
                                                       PictureChoice{picture, {}, {}});
        }
        EXPECT_EQ(answer.key.toStdString(), c.expectedKey);
        EXPECT_EQ(storedImage(id), picture);
        // Needed beside the orphan check, which would also pass if the name and the file had both
        // gone.
        EXPECT_TRUE(files().contains(picture));
        expectNoOrphanFile();
    }
}

TEST_F(PicturesTest, RemovingAPictureStoresNoNameAndRemovesTheFile)
{
    const qint64 id = productWithPicture(QStringLiteral("P"));
    const QString old = storedImage(id);

    ASSERT_TRUE(
        catalogue::saveProductWithPicture(db(), id, old, form(QStringLiteral("P")), PictureChoice{})
            .ok);
    // quote() writes '' for an empty text and NULL for a null, which tells the two apart. The
    // query needs no condition since the table has one product.
    EXPECT_EQ(scalar(QStringLiteral("SELECT quote(image) FROM produits")), QStringLiteral("''"));
    expectNoOrphanFile();
}

TEST_F(PicturesTest, AFailedSaveRemovesTheNewFileAndKeepsTheOld)
{
    productWithPicture(QStringLiteral("TAKEN"));
    const qint64 id = productWithPicture(QStringLiteral("P"));
    const QString old = storedImage(id);

    // The code belongs to another product, so the save is refused although a new picture was
    // picked. The row must still name the old file.
    const core::OperationResult duplicate = catalogue::saveProductWithPicture(
        db(), id, old, form(QStringLiteral("TAKEN")),
        PictureChoice{old, pngBytes(Qt::green), QStringLiteral("png")});
    EXPECT_EQ(duplicate.key, QStringLiteral("prod_err_existe"));
    EXPECT_EQ(storedImage(id), old);

    catalogue::ProductForm invalid = form(QStringLiteral("NEW"));
    // The second refusal comes from the form itself, for a new product that has no old picture to
    // fall back on.
    invalid.prixVente = QStringLiteral("Infinity");
    const core::OperationResult refused = catalogue::saveProductWithPicture(
        db(), std::nullopt, {}, invalid, PictureChoice{{}, pngBytes(Qt::green), std::nullopt});
    EXPECT_EQ(refused.key, QStringLiteral("saisie_err_nombre"));
    // One check covers both refusals: a file left by either green picture would be named by no
    // product.
    expectNoOrphanFile();
}

TEST_F(PicturesTest, APictureThatCannotBeWrittenSavesNothing)
{
    const QString images = folder();
    ASSERT_TRUE(QDir(images).removeRecursively());
    // A plain file at the folder's path stops any write beneath it even for a privileged user,
    // whom folder permissions might not stop.
    QFile blocker(images); // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const core::OperationResult saved = catalogue::saveProductWithPicture(
        db(), std::nullopt, {}, form(QStringLiteral("P")),
        PictureChoice{{}, pngBytes(Qt::red), QStringLiteral("png")});
    EXPECT_EQ(saved.key, QStringLiteral("prod_err_image"));
    // The form is valid, so the picture is the one reason for the refusal, and the count shows
    // that no product was stored without it.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM produits")), QStringLiteral("0"));
}

TEST_F(PicturesTest, DeletingAProductRemovesOnlyItsPicture)
{
    const qint64 gone = productWithPicture(QStringLiteral("GONE"));
    productWithPicture(QStringLiteral("KEPT"));
    ASSERT_TRUE(catalogue::deleteProduct(db(), gone).ok);
    // The orphan check alone would accept a run that lost both pictures and both names; the count
    // of one rules that out.
    EXPECT_EQ(files().size(), 1);
    expectNoOrphanFile();
}

TEST_F(PicturesTest, ShowsThePlaceholderUntilThereIsAPictureToShow)
{
    // Pictures are saved here without products, so this test makes no orphan check. Saving accepts
    // bytes that are no picture; the damage shows when they are displayed.
    const QString good = catalogue::saveProductImage(db(), pngBytes(Qt::red), std::nullopt);
    const QString damaged =
        catalogue::saveProductImage(db(), QByteArrayLiteral("no picture"), std::nullopt);

    // The two saves have made the folder known, so it must be forgotten to get back to the state
    // of a fresh start.
    catalogue::forgetImagesFolderForTesting();
    EXPECT_TRUE(catalogue::ProductImage(good).showsPlaceholder()) << "before the folder is known";

    // Called for its effect: from here on a stored name can be turned into a file.
    folder();
    EXPECT_FALSE(catalogue::ProductImage(good).showsPlaceholder());
    EXPECT_TRUE(catalogue::ProductImage(damaged).showsPlaceholder());
    EXPECT_TRUE(catalogue::ProductImage(QStringLiteral("produit_404.png")).showsPlaceholder());
    EXPECT_TRUE(catalogue::ProductImage(QString()).showsPlaceholder());

    // Starts from the damaged name, so the picked bytes alone can end the placeholder.
    catalogue::ProductImage picked(damaged);
    picked.setBytes(pngBytes(Qt::blue));
    EXPECT_FALSE(picked.showsPlaceholder()) << "picked bytes come before the stored name";
    // grab() renders the widget without showing it; the centre pixel lies away from any border.
    const QImage shown = picked.grab().toImage();
    EXPECT_EQ(shown.pixelColor(shown.rect().center()), QColor(Qt::blue));
}

// A phone photo is decoded once at the size a list or a form shows, not at its full size at every
// repaint: its shorter side comes down to 512 pixels, its proportions and colours kept.
TEST_F(PicturesTest, ALargePhotoIsDecodedAtTheSizeItIsShown)
{
    QImage photo(4000, 3000, QImage::Format_RGB32);
    photo.fill(Qt::green);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    photo.save(&buffer, "JPG");
    const QString name = catalogue::saveProductImage(db(), bytes, QStringLiteral("jpg"));

    const QPixmap decoded = catalogue::ProductImage::storedPicture(name);
    EXPECT_EQ(decoded.height(), 512);
    // The integer division gives 682 for the exact 682.67, and the tolerance of 1 also admits 683.
    EXPECT_NEAR(decoded.width(), 4000 * 512 / 3000, 1);
    const QColor centre = decoded.toImage().pixelColor(decoded.rect().center());
    // JPEG is lossy, so the centre is compared with bounds around pure green and not with an exact
    // colour.
    EXPECT_GT(centre.green(), 200);
    EXPECT_LT(centre.red(), 40);

    const QPixmap small = catalogue::ProductImage::storedPicture(
        catalogue::saveProductImage(db(), pngBytes(Qt::red), std::nullopt));
    EXPECT_EQ(small.size(), QSize(8, 8)) << "a small picture is never enlarged";
}

} // namespace
