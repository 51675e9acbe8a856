/*
 * Keeps the points where the character format changes as pairs of varints: the distance from the
 * previous boundary and a format index. They are stored in 250-byte blocks, and blockStart_ holds
 * the absolute position of each block's first boundary, which is written with distance 0. Queries
 * binary-search blockStart_, take the previous block's last format as the starting format, and
 * decode forward. Changes in increasing order work through tail_, which can append an entry or
 * rewrite the last one in place. Other changes and splices re-encode a range of blocks through
 * TEncoder, and Replace swaps that range in.
 */
#include "FormatRuns.h"

#include <algorithm>

namespace {

// Writes the low 7 bits first, with the high bit set on every byte but the last, and returns the
// byte count; for example, 300 becomes 0xAC 0x02.
std::size_t PutVarint(std::uint8_t* out, std::uint64_t value) {
    std::size_t n = 0;
    while (value >= 0x80) {
        out[n++] = static_cast<std::uint8_t>(value | 0x80);
        value >>= 7;
    }
    out[n++] = static_cast<std::uint8_t>(value);
    return n;
}

// Reads until it meets a byte with the high bit clear, leaving p just past it, so p must point at
// a complete varint.
std::uint64_t GetVarint(const std::uint8_t*& p) {
    std::uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const std::uint8_t byte = *p++;
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if (byte < 0x80) return value;
    }
}

// Walks the boundaries of one block.
struct TBlockReader {
    const std::uint8_t* p;
    const std::uint8_t* end;
    // Absolute position of the boundary read last; a block's first entry has distance 0, so the
    // first boundary read lands on the block's start.
    std::uint64_t pos;

    TBlockReader(const TFormatRuns::TBlock& block, std::uint64_t start)
        : p(block.data), end(block.data + block.used), pos(start) {}
    bool Next(std::uint64_t& at, TFormatIndex& format) {
        if (p >= end) return false;
        pos += GetVarint(p);
        format = static_cast<TFormatIndex>(GetVarint(p));
        at = pos;
        return true;
    }
};

// Byte count PutVarint writes, e.g. 1 for 127 and 2 for 128.
std::size_t VarintSize(std::uint64_t value) {
    std::size_t n = 1;
    for (; value >= 0x80; value >>= 7) ++n;
    return n;
}

// Writes one boundary straight into a block (no staging buffer: re-reading
// bytes just stored one by one stalls store forwarding). False when the
// block has no room for it.
bool PutEntry(TFormatRuns::TBlock& block, std::uint64_t delta, TFormatIndex format) {
    // Both sizes are checked before any byte is written, so a failed put leaves used, count and
    // last untouched.
    const std::size_t n = VarintSize(delta) + VarintSize(format);
    if (block.used + n > TFormatRuns::TBlock::kBytes) return false;
    std::uint8_t* out = block.data + block.used;
    out += PutVarint(out, delta);
    PutVarint(out, format);
    block.used = static_cast<std::uint16_t>(block.used + n);
    ++block.count;
    block.last = format;
    return true;
}

}  // namespace

// Writes boundaries into fresh blocks, dropping those that repeat the
// format in force.
struct TFormatRuns::TEncoder {
    // Built in parallel with starts, in the same layout as blocks_ and blockStart_.
    std::vector<std::unique_ptr<TBlock>> blocks;
    std::vector<std::uint64_t> starts;
    // Format in force after the latest push; it starts as the format before the re-encoded range,
    // so a boundary repeating it is dropped.
    TFormatIndex last;
    std::uint64_t lastPos = 0;

    explicit TEncoder(TFormatIndex before) : last(before) {}

    void Push(std::uint64_t pos, TFormatIndex format) {
        if (format == last) return;
        // When there is no block yet or the current one is full, a new block opens with its
        // boundary at distance 0 and its position recorded; an empty block has room for any entry,
        // so that put succeeds.
        if (blocks.empty() || !PutEntry(*blocks.back(), pos - lastPos, format)) {
            blocks.push_back(std::make_unique<TBlock>());
            starts.push_back(pos);
            PutEntry(*blocks.back(), 0, format);
        }
        last = format;
        lastPos = pos;
    }
};

// Interning the default format first gives it index 0, which is kDefaultFormat.
TFormatRuns::TFormatRuns() { Intern(TCharFormat{}); }

TFormatRuns::~TFormatRuns() = default;

// ---------------------------------------------------------------------------
// Formats

TFormatIndex TFormatRuns::Intern(const TCharFormat& format) {
    // Colour goes in the high 32 bits and style bits in the low ones, so equal colour and style
    // share one index.
    const std::uint64_t key = static_cast<std::uint64_t>(format.Color) << 32 | format.Style.Bits();
    if (auto found = formatIndex_.find(key); found != formatIndex_.end()) return found->second;
    // Indexes must fit in 16 bits: 0 through 0xFFFF, 65536 formats at most.
    if (formats_.size() > 0xFFFF) throw EOutOfResources(u"Too many character formats");
    const auto index = static_cast<TFormatIndex>(formats_.size());
    formats_.push_back(format);
    formatIndex_.emplace(key, index);
    return index;
}

TFormatIndex TFormatRuns::ChangedSlow(TFormatIndex from, const TFormatChange& change) {
    // The result overwrites whatever memo held this slot.
    const TFormatIndex to = Intern(change.ApplyTo(formats_[from]));
    TMemo& memo = memo_[MemoSlot(from, change)];
    memo = TMemo{true, from, change, to};
    return to;
}

// ---------------------------------------------------------------------------
// Queries

std::size_t TFormatRuns::BlockFor(std::uint64_t pos) const {
    // The first start greater than pos follows the block holding pos; for example, with starts {0,
    // 100, 250} and pos 100 this gives 1.
    const auto after = std::upper_bound(blockStart_.begin(), blockStart_.end(), pos);
    return after == blockStart_.begin() ? 0 : static_cast<std::size_t>(after - blockStart_.begin()) - 1;
}

TFormatIndex TFormatRuns::FormatBefore(std::size_t block) const {
    // The format in force at a block's start is the previous block's last format.
    return block == 0 ? kDefaultFormat : blocks_[block - 1]->last;
}

TFormatIndex TFormatRuns::FormatAt(std::uint64_t pos) const {
    if (blocks_.empty()) return kDefaultFormat;
    const std::size_t k = BlockFor(pos);
    TFormatIndex format = FormatBefore(k);
    TBlockReader reader(*blocks_[k], blockStart_[k]);
    std::uint64_t at;
    TFormatIndex next;
    while (reader.Next(at, next) && at <= pos) format = next;
    return format;
}

void TFormatRuns::RunsIn(std::uint64_t from, std::uint64_t to, std::vector<TFormatRun>& runs) const {
    runs.clear();
    if (from >= to) return;
    std::uint64_t runStart = from;
    TFormatIndex format = kDefaultFormat;
    if (!blocks_.empty()) {
        std::size_t k = BlockFor(from);
        format = FormatBefore(k);
        for (; k < blocks_.size(); ++k) {
            TBlockReader reader(*blocks_[k], blockStart_[k]);
            std::uint64_t at;
            TFormatIndex next;
            bool past = false;
            while (reader.Next(at, next)) {
                // Blocks are in position order, so the first boundary at or past to ends the scan.
                if (at >= to) {
                    past = true;
                    break;
                }
                // Boundaries at or before runStart only update format. For example, with
                // boundaries 5:1 and 12:2, from 8 and to 20, this yields [8,12) with format 1 and
                // [12,20) with format 2.
                if (at > runStart) {
                    runs.push_back(TFormatRun{runStart, at - runStart, format});
                    runStart = at;
                }
                format = next;
            }
            if (past) break;
        }
    }
    // The final run is always added, so a nonempty range yields at least one run.
    runs.push_back(TFormatRun{runStart, to - runStart, format});
}

std::size_t TFormatRuns::BoundaryCount() const {
    std::size_t count = 0;
    for (const auto& block : blocks_) count += block->count;
    return count;
}

std::size_t TFormatRuns::MemoryUsed() const {
    // A 256-byte block, the allocator's header, its pointer and its start.
    return blocks_.size() * (sizeof(TBlock) + 16) + blocks_.capacity() * sizeof(void*) +
           blockStart_.capacity() * sizeof(std::uint64_t);
}

// ---------------------------------------------------------------------------
// Changes

void TFormatRuns::Clear() {
    // Formats and memos survive; a fresh TTail is valid with no boundary.
    blocks_.clear();
    blockStart_.clear();
    lastBlock_ = nullptr;
    tail_ = TTail{};
}

bool TFormatRuns::AppendRuns(TFormatRuns& later, std::uint64_t at) {
    if (later.blocks_.empty()) return true;
    // The join is refused unless the tail is readable and either empty, or ends on the default
    // format before later's first shifted boundary.
    if (!tail_.valid || (tail_.any && (tail_.format != kDefaultFormat || tail_.pos >= at + later.blockStart_.front())))
        return false;
    // later numbered its formats as it met them: number them as this does,
    // taking them in the same order.
    std::vector<TFormatIndex> remap(later.formats_.size());
    bool same = true;
    bool narrow = true;
    // same holds when each index maps to itself; narrow holds when old and new indexes are all
    // below 0x80, so each takes one byte.
    for (std::size_t f = 0; f < remap.size(); ++f) {
        remap[f] = Intern(later.formats_[f]);
        same &= remap[f] == f;
        narrow &= remap[f] < 0x80 && f < 0x80;
    }
    // Re-encoding may change entry sizes here, so each boundary is re-appended through the normal
    // path.
    if (!same && !narrow) {
        // Indexes of other widths: boundary by boundary.
        for (std::size_t k = 0; k < later.blocks_.size(); ++k) {
            TBlockReader reader(*later.blocks_[k], later.blockStart_[k]);
            std::uint64_t pos;
            TFormatIndex format;
            while (reader.Next(pos, format)) AppendBoundary(at + pos, remap[format]);
        }
        later.Clear();
        return true;
    }
    // The blocks move as they are: a block's boundaries count from its start.
    for (std::size_t k = 0; k < later.blocks_.size(); ++k) {
        // Renumbering in place keeps every entry's size, because narrow guarantees one-byte
        // indexes.
        if (!same) RenumberFormats(*later.blocks_[k], remap);
        blocks_.push_back(std::move(later.blocks_[k]));
        // Deltas are relative to the block's start, so only the start shifts by at.
        blockStart_.push_back(at + later.blockStart_[k]);
    }
    lastBlock_ = blocks_.back().get();
    RebuildTail();
    later.Clear();
    return true;
}

void TFormatRuns::RenumberFormats(TBlock& block, const std::vector<TFormatIndex>& remap) {
    std::uint8_t* p = block.data;
    std::uint8_t* const end = block.data + block.used;
    // Skips the distance bytes that have the high bit set, then the distance's final byte, then
    // rewrites the one-byte format.
    while (p < end) {
        while (*p & 0x80) ++p;  // the distance
        ++p;
        *p = static_cast<std::uint8_t>(remap[*p]);
        ++p;
    }
    block.last = remap[block.last];
}

void TFormatRuns::RebuildTail() {
    tail_ = TTail{};
    if (blocks_.empty()) return;
    const std::size_t k = blocks_.size() - 1;
    const TBlock& block = *blocks_[k];
    TBlockReader reader(block, blockStart_[k]);
    tail_.any = true;
    tail_.format = FormatBefore(k);
    tail_.prevPos = blockStart_[k];
    std::uint64_t at;
    TFormatIndex format;
    for (;;) {
        // The offset is taken before Next, so it marks where the entry's bytes begin.
        const auto offset = static_cast<std::uint16_t>(reader.p - block.data);
        if (!reader.Next(at, format)) break;
        // A block's first entry has distance 0 from its own position, the block start; later
        // entries count from the boundary before.
        if (offset > 0) tail_.prevPos = tail_.pos;
        tail_.before = tail_.format;
        tail_.format = format;
        tail_.pos = at;
        tail_.offset = offset;
    }
}

void TFormatRuns::AppendBoundarySlow(std::uint64_t pos, TFormatIndex format) {
    const bool any = tail_.any;
    if (any && format == tail_.format) return;
    tail_.before = any ? tail_.format : kDefaultFormat;
    // When the distance or index needs more than one byte, or the block is full, this path writes
    // the entry; with no room it opens a block whose entry has distance 0.
    if (any && PutEntryAt(pos - tail_.pos, format)) {
        tail_.prevPos = tail_.pos;
    } else {
        blocks_.push_back(std::make_unique<TBlock>());
        lastBlock_ = blocks_.back().get();
        blockStart_.push_back(pos);
        PutEntryAt(0, format);
        tail_.prevPos = pos;
    }
    tail_.pos = pos;
    tail_.format = format;
    tail_.any = true;
}

bool TFormatRuns::PutEntryAt(std::uint64_t delta, TFormatIndex format) {
    TBlock& block = *blocks_.back();
    // The entry's start offset is recorded so that ReplaceTailFormat can truncate it later.
    const std::uint16_t offset = block.used;
    if (!PutEntry(block, delta, format)) return false;
    tail_.offset = offset;
    return true;
}

void TFormatRuns::ReplaceTailFormat(TFormatIndex changed) {
    TBlock& block = *blocks_.back();
    // Resetting used to the tail offset drops the last entry's bytes.
    block.used = tail_.offset;
    --block.count;
    // A new format equal to the one before would make the boundary redundant; the put can also
    // fail when a wider index no longer fits.
    if (changed != tail_.before && PutEntry(block, tail_.pos - tail_.prevPos, changed)) {
        // Same place, same distance, new format: the tail stays where it is.
        tail_.format = changed;
    } else {
        // The boundary merges into the run before it (or its wider format
        // index needs a new block): drop it and rebuild the tail.
        const std::uint64_t pos = tail_.pos;
        block.last = tail_.before;
        // An emptied block is removed so that each block keeps at least one boundary;
        // AppendBoundary then re-adds pos only if it differs from the rebuilt tail format.
        if (block.count == 0) {
            blocks_.pop_back();
            blockStart_.pop_back();
            lastBlock_ = blocks_.empty() ? nullptr : blocks_.back().get();
        }
        RebuildTail();
        AppendBoundary(pos, changed);
    }
}

void TFormatRuns::Replace(std::size_t first, std::size_t last, TEncoder& encoder) {
    // The tail is marked stale only when the last block is among those replaced.
    const bool tailTouched = last == blocks_.size();
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(first), blocks_.begin() + static_cast<std::ptrdiff_t>(last));
    blockStart_.erase(blockStart_.begin() + static_cast<std::ptrdiff_t>(first),
                      blockStart_.begin() + static_cast<std::ptrdiff_t>(last));
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(first), std::make_move_iterator(encoder.blocks.begin()),
                   std::make_move_iterator(encoder.blocks.end()));
    blockStart_.insert(blockStart_.begin() + static_cast<std::ptrdiff_t>(first), encoder.starts.begin(), encoder.starts.end());
    lastBlock_ = blocks_.empty() ? nullptr : blocks_.back().get();
    if (tailTouched) tail_.valid = false;
}

void TFormatRuns::ApplySlow(std::uint64_t from, std::uint64_t to, const TFormatChange& change) {
    // Once rebuilt, the tail may still show that the range starts at or after the last boundary.
    if (!tail_.valid) {
        RebuildTail();
        if (TryAppend(from, to, change)) return;
    }
    // A change in the middle: re-encode the blocks from the one holding
    // `from` to the one after the block holding `to`.
    const std::size_t first = BlockFor(from);
    // Decoding runs from from's block through the block after to's; later blocks keep their bytes
    // and starts, since no position moves.
    const std::size_t last = std::min(BlockFor(to) + 2, blocks_.size());
    const TFormatIndex before = FormatBefore(first);
    TEncoder encoder(before);
    TFormatIndex old = before;  // format in force before the change
    bool fromDone = false, toDone = false;
    for (std::size_t k = first; k < last; ++k) {
        TBlockReader reader(*blocks_[k], blockStart_[k]);
        std::uint64_t at;
        TFormatIndex format;
        while (reader.Next(at, format)) {
            // For example, with boundaries 0:A and 10:B and a change over [5,15), the result is
            // 0:A, 5:A', 10:B', 15:B.
            if (!fromDone && at >= from) {
                if (at > from) encoder.Push(from, Changed(old, change));
                fromDone = true;
            }
            // The old format resumes at to unless a boundary already lies there.
            if (!toDone && at >= to) {
                if (at > to) encoder.Push(to, old);
                toDone = true;
            }
            // Only boundaries inside [from,to) take the change; the encoder drops any that now
            // repeat.
            encoder.Push(at, at >= from && at < to ? Changed(format, change) : format);
            old = format;
        }
    }
    // A range past every boundary still gets its two boundaries here.
    if (!fromDone) encoder.Push(from, Changed(old, change));
    if (!toDone) encoder.Push(to, old);
    Replace(first, last, encoder);
}

void TFormatRuns::Splice(std::uint64_t at, std::uint64_t removed, std::uint64_t inserted) {
    if ((removed == 0 && inserted == 0) || blocks_.empty()) return;
    if (!tail_.valid) RebuildTail();
    // A pure insertion at or after the last boundary moves no boundary, and the inserted text
    // takes the last format.
    if (removed == 0 && at >= tail_.pos) return;  // nothing lies after an insertion at the end

    const std::size_t first = BlockFor(at);
    const std::size_t last = std::min(BlockFor(at + removed) + 2, blocks_.size());
    const TFormatIndex before = FormatBefore(first);
    TEncoder encoder(before);
    TFormatIndex old = before;
    // After a removal, the format in force at at+removed must start at at.
    bool placed = removed == 0;  // the format that follows a removal is placed at `at`
    for (std::size_t k = first; k < last; ++k) {
        TBlockReader reader(*blocks_[k], blockStart_[k]);
        std::uint64_t pos;
        TFormatIndex format;
        while (reader.Next(pos, format)) {
            // In a pure insertion a boundary at at stays put, so the inserted text takes the
            // format that follows.
            if (pos < at || (removed == 0 && pos == at)) {
                encoder.Push(pos, format);
            } else if (pos < at + removed) {
                // removed with its text
            } else {
                if (!placed) {
                    // For example, with boundaries 2:A and 8:B, removing 4 at 3 and inserting 1
                    // pushes 3:A (dropped as a repeat) and then 5:B.
                    encoder.Push(at, pos == at + removed ? format : old);
                    placed = true;
                }
                encoder.Push(pos - removed + inserted, format);
            }
            old = format;
        }
    }
    // No boundary lay past the removed range, so the format in force there starts at at.
    if (!placed) encoder.Push(at, old);
    // Counted before Replace moves the encoder's blocks out.
    const std::size_t after = first + encoder.blocks.size();
    Replace(first, last, encoder);
    // Blocks past the re-encoded ones shift by inserted minus removed.
    for (std::size_t k = after; k < blockStart_.size(); ++k) blockStart_[k] = blockStart_[k] - removed + inserted;
    tail_.valid = false;
}
