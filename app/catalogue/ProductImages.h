#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <stdexcept>

namespace core {
class SqlRunner;
}

namespace catalogue {

// A picture file that could not be written (the folder or the file).
class ImageError final : public std::runtime_error
{
public:
    explicit ImageError(const QString &message) : std::runtime_error(message.toStdString()) {}
};

// The pictures folder, "images" beside the file of the database that db works on. It is made (with
// any missing parent) on first use and remembered, so that screens can draw pictures without the
// database; a failure throws ImageError and is not remembered, so the next call tries again. Safe
// from any thread.
QString imagesFolder(core::SqlRunner &db);

// The file of that name in the pictures folder, whether it exists or not; none for "" and before
// imagesFolder has once succeeded (so a screen that draws pictures waits for it first).
std::optional<QString> productImageFile(const QString &name);

// Writes picked bytes as a new picture and answers its file name: "produit_", the system clock in
// milliseconds since 1970, ".", and the extension in lower case ("png" without one). The file is
// written whole or not at all. Throws ImageError.
QString saveProductImage(core::SqlRunner &db, const QByteArray &bytes,
                         const std::optional<QString> &extension);

// Removes a picture file; "" does nothing, and every failure is ignored. Only a plain file name
// inside the pictures folder is ever removed.
void deleteProductImage(core::SqlRunner &db, const QString &name) noexcept;

// The extension of a chosen file without its dot: the text after the last dot of the last path
// segment; none when there is none.
std::optional<QString> pickedImageExtension(const QString &path);

// The picture name for a moment and a picked extension (see saveProductImage).
QString productImageName(qint64 msecsSinceEpoch, const std::optional<QString> &extension);

// Forgets the remembered folder, as at the start of the process.
void forgetImagesFolderForTesting();

} // namespace catalogue
