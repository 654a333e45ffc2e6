/*
 * Packs the table's texts into a few large chunks instead of one string per cell. A row is a
 * single run of bytes, each cell a length followed by its text, located by its RowRef; a row of
 * empty cells has no bytes. SetCell and SetRow encode the whole row into scratch_, and WriteRow
 * puts it in its old place if it fits, else at the end of the last chunk or in a new one. live_
 * and garbage_ count the bytes in use and left behind, and decide when Compact copies the rows
 * together.
 */
#include "tabletext/cellstore.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace tabletext {

namespace {

// Chunks are small enough that the spare room of the last one is a few bytes
// a row even for modest tables, and large enough to be few.
constexpr std::size_t kChunkSize = 64 * 1024;
// Superseded bytes are reclaimed once they outweigh the live ones and this.
constexpr std::size_t kMinGarbage = 64 * 1024;

// Seven bits a byte, lowest first, the high bit set while more follow: 300 becomes AC 02, from 300
// & 7F = 2C with 80 added, then 300 >> 7 = 2. Zero still takes one byte, which WriteRow counts on.
void AppendLength(std::string& out, std::size_t n) {
    while (n >= 0x80) {
        out.push_back(static_cast<char>((n & 0x7F) | 0x80));
        n >>= 7;
    }
    out.push_back(static_cast<char>(n));
}

// p must stand at a length and is left on the first byte of the text. AC 02 reads back as 44 + (2
// << 7) = 300.
std::size_t ReadLength(const char*& p) {
    std::size_t n = 0;
    int shift = 0;
    unsigned char b;
    do {
        b = static_cast<unsigned char>(*p++);
        n |= static_cast<std::size_t>(b & 0x7F) << shift;
        shift += 7;
    } while (b & 0x80);
    return n;
}

}  // namespace

CellStore::CellStore(std::int32_t colCount) : cols_(std::max<std::int32_t>(colCount, 1)) {}

std::size_t CellStore::EncodedRowSize(const char* bytes) const {
    const char* p = bytes;
    // The right side of += is evaluated first, so p is already past the length when the text's
    // size is added.
    for (std::int32_t c = 0; c < cols_; ++c) p += ReadLength(p);
    return static_cast<std::size_t>(p - bytes);
}

bool CellStore::AtEnd(RowRef ref, std::size_t size) const {
    // Only the last chunk counts, since Allocate adds rows nowhere else.
    return ref.chunk + std::size_t{1} == chunks_.size() && ref.offset + size == chunks_.back().used;
}

void CellStore::ReleaseRow(RowRef& ref) {
    if (ref.chunk == kEmptyRow) return;
    const std::size_t size = RowSize(ref);
    if (AtEnd(ref, size)) {
        // The newest bytes are simply given back, and so are chunks left empty.
        chunks_.back().used = ref.offset;
        while (!chunks_.empty() && chunks_.back().used == 0) chunks_.pop_back();
    } else {
        // The bytes stay in place until Compact; only the count records them.
        garbage_ += size;
    }
    live_ -= size;
    ref.chunk = kEmptyRow;
}

void CellStore::SetRowCount(std::int32_t count) {
    const std::size_t n = static_cast<std::size_t>(std::max<std::int32_t>(count, 0));
    if (n < rows_.size()) {
        // Goes from the last row down, so rows stored in order are each at the end when released
        // and leave no garbage.
        for (std::size_t r = rows_.size(); r-- > n;) ReleaseRow(rows_[r]);
        rows_.resize(n);
        // With 100 rows left, only a capacity above 1224 is given back, which spares small changes
        // a reallocation.
        if (rows_.capacity() > 2 * n + 1024) rows_.shrink_to_fit();
        CompactIfWasteful();
    } else {
        rows_.resize(n, RowRef{kEmptyRow, 0});
    }
}

std::string_view CellStore::CellView(std::int32_t col, std::int32_t row) const {
    if (col < 0 || col >= cols_ || row < 0 || row >= RowCount()) return {};
    const RowRef ref = rows_[static_cast<std::size_t>(row)];
    if (ref.chunk == kEmptyRow) return {};
    const char* p = RowBytes(ref);
    for (std::int32_t c = 0; c < col; ++c) p += ReadLength(p);
    const std::size_t len = ReadLength(p);
    return {p, len};
}

void CellStore::SetCell(std::int32_t col, std::int32_t row, std::string_view text) {
    if (col < 0 || col >= cols_ || row < 0 || row >= RowCount()) return;
    const RowRef ref = rows_[static_cast<std::size_t>(row)];
    const char* p = ref.chunk == kEmptyRow ? nullptr : RowBytes(ref);
    // Built apart from the chunks, because the old cells are still being read there and WriteRow
    // may overwrite or release them.
    scratch_.clear();
    for (std::int32_t c = 0; c < cols_; ++c) {
        std::string_view cell;
        if (p) {
            const std::size_t len = ReadLength(p);
            cell = {p, len};
            p += len;
        }
        if (c == col) {
            // An unchanged cell ends the call before the row is touched; the half-built scratch_
            // is cleared at its next use.
            if (cell == text) return;
            cell = text;
        }
        AppendLength(scratch_, cell.size());
        scratch_.append(cell);
    }
    WriteRow(row, scratch_);
}

void CellStore::SetRow(std::int32_t row, std::span<const std::string_view> cells) {
    assert(cells.size() == static_cast<std::size_t>(cols_));
    if (row < 0 || row >= RowCount()) return;
    scratch_.clear();
    for (std::int32_t c = 0; c < cols_; ++c) {
        // With asserts off, missing cells are stored as empty and extra ones are ignored.
        const std::string_view cell = static_cast<std::size_t>(c) < cells.size() ? cells[c] : std::string_view();
        AppendLength(scratch_, cell.size());
        scratch_.append(cell);
    }
    WriteRow(row, scratch_);
}

void CellStore::WriteRow(std::int32_t row, std::string_view encoded) {
    RowRef& ref = rows_[static_cast<std::size_t>(row)];
    const std::size_t size = encoded.size();
    // Each cell takes at least its length byte, so six columns in 6 bytes hold no text.
    if (size == static_cast<std::size_t>(cols_)) {  // every cell empty
        ReleaseRow(ref);
        CompactIfWasteful();
        return;
    }
    if (ref.chunk != kEmptyRow) {
        // A row rewritten cell by cell right after it was added sits at the end
        // of its chunk and is rewritten where it stands, leaving no garbage.
        const std::size_t old = RowSize(ref);
        Chunk& chunk = chunks_[ref.chunk];
        const bool atEnd = AtEnd(ref, old);
        // A row with others behind it may only shrink: from 40 bytes to 30 it leaves 10 as
        // garbage. The end row may also grow into the chunk's spare room.
        if (size <= old || (atEnd && ref.offset + size <= chunk.capacity)) {
            std::memcpy(chunk.data.get() + ref.offset, encoded.data(), size);
            if (atEnd)
                chunk.used = static_cast<std::uint32_t>(ref.offset + size);
            else
                garbage_ += old - size;
            live_ = live_ - old + size;
            return;
        }
        // This can remove chunks, so the reference chunk must not be used from here on.
        ReleaseRow(ref);
    }
    const RowRef placed = Allocate(size);
    std::memcpy(chunks_[placed.chunk].data.get() + placed.offset, encoded.data(), size);
    ref = placed;
    live_ += size;
    CompactIfWasteful();
}

// Only reserves room: the caller copies the bytes and keeps live_, which Compact leaves alone
// because its rows are already counted.
CellStore::RowRef CellStore::Allocate(std::size_t size) {
    if (!chunks_.empty()) {
        Chunk& last = chunks_.back();
        if (last.capacity - last.used >= size) {
            const RowRef ref{static_cast<std::uint32_t>(chunks_.size() - 1), last.used};
            last.used = static_cast<std::uint32_t>(last.used + size);
            return ref;
        }
    }
    // A row longer than kChunkSize gets a chunk of its own size, so no row is split.
    const std::size_t capacity = std::max(kChunkSize, size);
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<char[]>(capacity), static_cast<std::uint32_t>(capacity),
                            static_cast<std::uint32_t>(size)});
    return RowRef{static_cast<std::uint32_t>(chunks_.size() - 1), 0};
}

void CellStore::CompactIfWasteful() {
    if (live_ == 0) {
        chunks_.clear();
        chunks_.shrink_to_fit();
        garbage_ = 0;
        return;
    }
    // 70000 bytes of garbage trigger a copy beside 50000 live bytes, but not beside 100000.
    if (garbage_ > kMinGarbage && garbage_ > live_) Compact();
}

void CellStore::Compact() {
    std::vector<Chunk> old;
    // The old chunks stay alive until the return, so both copies are in memory for a while. Rows
    // end up stored in row order.
    old.swap(chunks_);
    for (RowRef& ref : rows_) {
        if (ref.chunk == kEmptyRow) continue;
        const char* bytes = old[ref.chunk].data.get() + ref.offset;
        const std::size_t size = EncodedRowSize(bytes);
        const RowRef placed = Allocate(size);
        std::memcpy(chunks_[placed.chunk].data.get() + placed.offset, bytes, size);
        ref = placed;
    }
    garbage_ = 0;
}

std::size_t CellStore::StorageBytes() const {
    // Counts capacities, so spare room is included.
    std::size_t bytes = rows_.capacity() * sizeof(RowRef) + chunks_.capacity() * sizeof(Chunk) + scratch_.capacity();
    for (const Chunk& chunk : chunks_) bytes += chunk.capacity;
    return bytes;
}

}  // namespace tabletext
