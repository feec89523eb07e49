// The point of sale's shortcut picker on a shop with 2,000 shortcuts across 50 categories, every
// one with a photo, and a sale list of 100,000 products: opening it (the load on the database
// thread, then the tabs and the first page of tiles drawn) and switching to another tab (its tiles
// drawn). Pictures are decoded on the worker pool and drawn when they arrive; tabSwitch/arrival:1
// measures a tab from its switch until every picture of its first page is drawn.

#include "catalogue/ProductImages.h"
#include "core/base/AppPaths.h"
#include "core/db/Database.h"
#include "core/db/DatabaseThread.h"
#include "core/db/Worker.h"
#include "sales/SaleStore.h"
#include "sales/ShortcutPicker.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QTabBar>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCategories = 50;
constexpr int kPerCategory = 40;
constexpr int kSaleListSize = 100000;

void waitForDatabase()
{
    while (core::pendingDatabaseJobs() > 0) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    QCoreApplication::processEvents();
}

// A photo as a phone takes it, encoded once and written under each product's name.
QByteArray photo()
{
    QImage image(1600, 1200, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 1600, 1200);
    sky.setColorAt(0, QColor(0x3A, 0x7B, 0xD5));
    sky.setColorAt(1, QColor(0xF2, 0xC1, 0x4E));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(0x2E, 0x7D, 0x32));
    painter.drawEllipse(QRect(400, 250, 800, 700));
    painter.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return jpeg;
}

void fillShop(core::SqlRunner &db)
{
    const QByteArray picture = photo();
    const QString folder = catalogue::imagesFolder(db);
    core::runInTransaction(db, [&](core::SqlRunner &tx) {
        for (int c = 0; c < kCategories; ++c) {
            const qint64 category =
                tx.executeSql(QStringLiteral("INSERT INTO categories (nom) VALUES (:n)"),
                              {{QStringLiteral("n"),
                                QStringLiteral("Rayon %1").arg(c, 2, 10, QLatin1Char('0'))}})
                    .lastInsertId;
            for (int p = 0; p < kPerCategory; ++p) {
                const QString image = QStringLiteral("produit_%1_%2.jpg").arg(c).arg(p);
                QFile file(QDir(folder).filePath(image));
                if (!file.open(QIODevice::WriteOnly) || file.write(picture) != picture.size()) {
                    std::fprintf(stderr, "cannot write %s\n", qUtf8Printable(file.fileName()));
                    std::exit(1);
                }
                const qint64 product =
                    tx.executeSql(
                          QStringLiteral("INSERT INTO produits (code, nom, id_categorie, "
                                         "prix_achat, prix_vente, unite, image) VALUES (:code, "
                                         ":nom, :c, 80, 100, 'pièce', :image)"),
                          {{QStringLiteral("code"), QStringLiteral("613%1%2").arg(c).arg(p)},
                           {QStringLiteral("nom"),
                            QStringLiteral("Produit %1 du rayon %2 format familial").arg(p).arg(c)},
                           {QStringLiteral("c"), category},
                           {QStringLiteral("image"), image}})
                        .lastInsertId;
                tx.executeSql(
                    QStringLiteral("INSERT INTO raccourcis (id_produit, ordre) VALUES (:p, :o)"),
                    {{QStringLiteral("p"), product}, {QStringLiteral("o"), p}});
            }
        }
    });
}

std::vector<sales::SaleProduct> saleList()
{
    std::vector<sales::SaleProduct> products;
    core::runOnDatabase(
        qApp, [](core::SqlRunner &db) { return sales::productsForSale(db); },
        [&products](std::vector<sales::SaleProduct> loaded) { products = std::move(loaded); });
    waitForDatabase();
    // The rest of a large shop's catalogue, which has no shortcut.
    for (qint64 id = 1000000; products.size() < kSaleListSize; ++id) {
        sales::SaleProduct other;
        other.id = id;
        other.code = QString::number(id);
        other.nom = QStringLiteral("Autre");
        products.push_back(other);
    }
    return products;
}

QWidget *mainWindow()
{
    static QWidget window;
    window.resize(1280, 720);
    window.show();
    return &window;
}

// The view lays its tiles out after the events of the change; then the page is drawn.
void drawn(QWidget *picker)
{
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(picker->grab());
}

sales::ShortcutPicker *openPicker(const std::vector<sales::SaleProduct> &products)
{
    auto *picker = new sales::ShortcutPicker(
        products, 1, [](const sales::SaleProduct &) {}, [](qint64) { return 0.0; }, mainWindow());
    picker->show();
    while (picker->isLoading()) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    drawn(picker);
    return picker;
}

void pickerOpen(benchmark::State &state)
{
    const std::vector<sales::SaleProduct> products = saleList();
    for (auto _ : state) {
        state.PauseTiming();
        QPixmapCache::clear(); // every picture decoded again, as at the first opening of the day
        auto copy = products;
        state.ResumeTiming();
        delete openPicker(copy);
    }
    state.counters["shortcuts"] = kCategories * kPerCategory;
}
BENCHMARK(pickerOpen)->Unit(benchmark::kMillisecond)->UseRealTime();

// With arrival 1, each switch also waits until every picture of the tab's first page is drawn.
void tabSwitch(benchmark::State &state)
{
    const bool arrival = state.range(0) == 1;
    sales::ShortcutPicker *picker = openPicker(saleList());
    auto *tabs = picker->findChild<QTabBar *>(QStringLiteral("categoryTabs"));
    int tab = 0;
    for (auto _ : state) {
        tab = (tab + 1) % tabs->count();
        tabs->setCurrentIndex(tab);
        drawn(picker);
        while (arrival && core::pendingWorkerJobs() > 0) {
            QCoreApplication::processEvents();
            QThread::msleep(1);
        }
        if (arrival) {
            drawn(picker);
        }
    }
    delete picker;
}
// One pass over the tabs decodes each first page's pictures; later passes find most decoded.
BENCHMARK(tabSwitch)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("arrival")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(kCategories);
BENCHMARK(tabSwitch)
    ->Arg(0)
    ->ArgName("arrival")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(4 * kCategories);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    core::setAssetsFolder(QStringLiteral(VEL_ASSETS_DIR));
    QTemporaryDir folder;
    core::setDatabasePathForTesting(QDir(folder.path()).filePath(QStringLiteral("database.db")));
    core::runOnDatabase(
        qApp, [](core::SqlRunner &db) { fillShop(db); }, [] {},
        [](const QString &message) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
            std::exit(1);
        });
    waitForDatabase();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    core::closeSharedDatabase();
    return 0;
}
