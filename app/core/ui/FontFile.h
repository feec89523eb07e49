#pragma once

#include <QByteArray>

namespace core {

// The icon font comes as a WOFF file, which only some of Qt's font engines read (FreeType on
// Linux does; the Windows engines do not). Unpacked to the TrueType or OpenType file it wraps, it
// loads everywhere. Empty when the data is not a whole, well-formed WOFF (1.0) file.
QByteArray fontFileFromWoff(const QByteArray &woff);

} // namespace core
