#pragma once

// How the rows of one result are stored, for the files of core/db only: the text rows read them,
// the runner writes them straight from the engine's values.

#include "core/db/Database.h"

#include <cstring>
#include <mutex>

namespace core {

namespace detail {

// Text chunks of finished results, kept for the next ones: a list screen that reloads reuses
// memory that is already mapped instead of faulting fresh pages in (the large catalogue is about
// 10 MB of text). At most kKeep chunks are kept.
class ChunkPool
{
public:
    static constexpr size_t kSize = 1 << 16;
    static constexpr size_t kKeep = 512; // 32 MB

    struct Chunk
    {
        std::unique_ptr<char[]> data;
        size_t size = 0;
        size_t used = 0; // the end of its last whole row
    };

    Chunk take(size_t atLeast)
    {
        if (atLeast <= kSize) {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                Chunk chunk = std::move(m_free.back());
                m_free.pop_back();
                return chunk;
            }
        }
        const size_t size = std::max(kSize, 2 * atLeast);
        return {std::make_unique_for_overwrite<char[]>(size), size};
    }

    void give(Chunk chunk)
    {
        if (chunk.size != kSize) {
            return;
        }
        std::lock_guard lock(m_mutex);
        if (m_free.size() < kKeep) {
            m_free.push_back(std::move(chunk));
        }
    }

private:
    std::mutex m_mutex;
    std::vector<Chunk> m_free;
};

ChunkPool &chunkPool();

// Writes the canonical text of a real into out (64 bytes are enough); returns its length.
size_t writeCanonicalReal(double value, char *out);

} // namespace detail

// The text of every row of one result, UTF-8, in chunks that never move: compact to make, and
// each QString is made only when a caller asks for it. A row is its values one after the other,
// each a length mark and then its text: kNull for NULL, a length below kLong, or kLong followed by
// the length in four bytes. A row never spans two chunks.
struct TextRow::Block
{
    static constexpr unsigned char kNull = 0xFF;
    static constexpr unsigned char kLong = 0xFE;

    Block() = default;
    Block(const Block &) = delete;
    Block &operator=(const Block &) = delete;
    ~Block()
    {
        for (auto &chunk : chunks) {
            detail::chunkPool().give(std::move(chunk));
        }
    }

    QStringList columns;
    std::vector<detail::ChunkPool::Chunk> chunks;
    char *row = nullptr; // start of the row being written
    char *cursor = nullptr;
    char *limit = nullptr;

    void beginRow() { row = cursor; }

    // Room for count more bytes in the row being written; a row that does not fit moves whole to
    // a fresh chunk.
    char *reserve(size_t count)
    {
        if (static_cast<size_t>(limit - cursor) >= count) {
            return cursor;
        }
        const size_t written = static_cast<size_t>(cursor - row);
        if (!chunks.empty()) {
            chunks.back().used = static_cast<size_t>(row - chunks.back().data.get());
        }
        detail::ChunkPool::Chunk chunk = detail::chunkPool().take(written + count);
        if (written > 0) {
            std::memcpy(chunk.data.get(), row, written);
        }
        row = chunk.data.get();
        cursor = row + written;
        limit = row + chunk.size;
        chunks.push_back(std::move(chunk));
        return cursor;
    }

    void appendNull()
    {
        *reserve(1) = static_cast<char>(kNull);
        ++cursor;
    }

    void append(const char *text, size_t length)
    {
        char *out = reserve(length + 5);
        if (length < kLong) {
            *out++ = static_cast<char>(length);
        } else {
            *out++ = static_cast<char>(kLong);
            const auto wide = static_cast<quint32>(length);
            std::memcpy(out, &wide, sizeof wide);
            out += sizeof wide;
        }
        std::memcpy(out, text, length);
        cursor = out + length;
    }

    // Calls onRow(start) for every row written, in order (rows hold columns.size() values).
    template <typename OnRow> void forEachRow(size_t rowCount, OnRow &&onRow)
    {
        if (!chunks.empty()) {
            chunks.back().used = static_cast<size_t>(cursor - chunks.back().data.get());
        }
        if (columns.isEmpty()) {
            for (size_t i = 0; i < rowCount; ++i) {
                onRow(static_cast<const char *>(row));
            }
            return;
        }
        for (const detail::ChunkPool::Chunk &chunk : chunks) {
            const char *p = chunk.data.get();
            const char *const end = p + chunk.used;
            while (p < end) {
                onRow(p);
                for (qsizetype i = 0; i < columns.size(); ++i) {
                    const auto mark = static_cast<unsigned char>(*p++);
                    if (mark == kLong) {
                        quint32 wide = 0;
                        std::memcpy(&wide, p, sizeof wide);
                        p += sizeof wide + wide;
                    } else if (mark != kNull) {
                        p += mark;
                    }
                }
            }
        }
    }

    // The value at index of the row that starts at start; none for NULL.
    static std::optional<QByteArrayView> valueAt(const char *start, qsizetype index)
    {
        const char *p = start;
        for (qsizetype i = 0;; ++i) {
            const auto mark = static_cast<unsigned char>(*p++);
            if (mark == kNull) {
                if (i == index) {
                    return std::nullopt;
                }
                continue;
            }
            size_t length = mark;
            if (mark == kLong) {
                quint32 wide = 0;
                std::memcpy(&wide, p, sizeof wide);
                length = wide;
                p += sizeof wide;
            }
            if (i == index) {
                return QByteArrayView(p, static_cast<qsizetype>(length));
            }
            p += length;
        }
    }
};

} // namespace core
