/*
 * Keeps a list of lines in one of three forms: memory_ alone, a shared file index alone where line
 * i is the file's line i, or a mixed form where refs_ holds one 32-bit reference per line, the top
 * bit choosing memory_ and the rest giving the line number there. Loading picks one of the first
 * two forms. The first edit on a file-backed store calls MakeMixed; from then on new text is
 * appended to memory_ and only refs_ changes order. Readers dispatch on file_ and mixed_. In the
 * mixed form, positions go through unitSamples_, which Insert, Delete and Put reset from the
 * changed line on.
 */
#include "LineStore.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "TextFile.h"

namespace {

// Closes the descriptor on scope exit unless it was handed over by setting fd to -1.
struct TFileCloser {
    int fd;
    ~TFileCloser() {
        if (fd >= 0) ::close(fd);
    }
};

// A regular file with a size can be read again at will; a FIFO, a pipe or
// a file that reports no size (such as those under /proc) may not.
bool CanBeReadAgain(int fd) {
    struct stat st {};
    // A failed fstat, a file that is not regular, or a size of zero sends the file to the memory
    // form.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) return false;
    // Its index, not its text, is held: its own, larger bound applies.
    if (static_cast<std::uint64_t>(st.st_size) > FileBackedSizeLimit()) throw EOutOfMemory(u"Out of memory");
    return true;
}

}  // namespace

// ---------------------------------------------------------------------------
// Loading and the three forms

void TLineStore::LoadFromFile(const String& fileName) { LoadFromFile(fileName, nullptr); }

void TLineStore::LoadFromFile(const String& fileName, const TLineStore* indexed) {
    // The closer owns the descriptor, so an exception raised before it is handed to
    // TFileLines::Load still closes it.
    TFileCloser closer{OpenForReading(fileName)};
    // Everything is built in a fresh store and swapped in at the end, so a throw leaves this
    // store's content unchanged.
    TLineStore fresh;
    const TFileLines* known = indexed ? indexed->file_.get() : nullptr;
    // The index behind indexed is reused only when the new file can be read again, has the same
    // name and IsUnchangedFile accepts it for this descriptor; the descriptor opened here is then
    // still closed by the closer.
    if (CanBeReadAgain(closer.fd) && known && known->FileName() == fileName && known->IsUnchangedFile(closer.fd)) {
        // Copying the shared_ptr makes both stores refer to the same TFileLines object.
        fresh.file_ = indexed->file_;
    } else if (CanBeReadAgain(closer.fd)) {
        const int fd = std::exchange(closer.fd, -1);  // the index owns it from here
        fresh.file_ = TFileLines::Load(fd, fileName);
    } else {
        // Pipes, FIFOs and files without a size are read whole through this descriptor, which the
        // closer still closes.
        fresh.memory_.LoadFromOpenFile(closer.fd);
    }
    Swap(fresh);
}

TFileGrowth TLineStore::ExtendFile() {
    // Only a store with a file can grow; the memory form reports NotIndexable.
    if (!file_) return TFileGrowth::NotIndexable;
    return file_->Extend();
}

void TLineStore::Clear() {
    // Swapping with a default store drops the file share, memory text, references and samples in
    // one step.
    TLineStore empty;
    Swap(empty);
}

void TLineStore::Swap(TLineStore& other) noexcept {
    file_.swap(other.file_);
    memory_.Swap(other.memory_);
    refs_.Swap(other.refs_);
    std::swap(mixed_, other.mixed_);
    std::swap(mixedUnits_, other.mixedUnits_);
    unitSamples_.Swap(other.unitSamples_);
}

void TLineStore::MakeMixed() {
    // Calling it again is a no-op, so every edit can call it unconditionally.
    if (mixed_) return;
    const int count = Count();
    refs_.Resize(static_cast<std::size_t>(count));
    // A file alone: line i is the file's line i. Memory alone: its line i.
    const std::uint32_t tag = file_ ? 0 : kMemoryLine;
    for (int i = 0; i < count; ++i) refs_[static_cast<std::size_t>(i)] = tag | static_cast<std::uint32_t>(i);
    // Taken before mixed_ is set, while TotalUnits still asks the original form.
    mixedUnits_ = TotalUnits();
    mixed_ = true;
    // Samples taken in the original form do not apply to the reference list.
    unitSamples_.Clear();
}

bool TLineStore::FileLineOf(int i, int& fileLine) const {
    if (!file_) return false;
    if (!mixed_) {
        fileLine = i;
        return true;
    }
    const std::uint32_t ref = refs_[static_cast<std::size_t>(i)];
    // A tagged reference names a line of memory_, not of the file.
    if (ref & kMemoryLine) return false;
    fileLine = static_cast<int>(ref);
    return true;
}

// ---------------------------------------------------------------------------
// Reading lines

TLineText TLineStore::LineUtf8(int i, std::string& buffer) const {
    int fileLine;
    if (FileLineOf(i, fileLine)) return file_->Utf8(fileLine, buffer);
    // The tag is stripped in the mixed form; in the memory form i is memory_'s own line number.
    const int line = mixed_ ? static_cast<int>(refs_[static_cast<std::size_t>(i)] & ~kMemoryLine) : i;
    return {memory_.LineBytes(line), memory_.IsAsciiLine(line)};
}

// File lines are appended by the index directly; memory lines go through LineUtf8, whose memory
// branch returns memory_'s bytes without touching buffer.
void TLineStore::AppendLineUtf8(int i, std::string& out, std::string& buffer) const {
    int fileLine;
    if (FileLineOf(i, fileLine))
        file_->AppendUtf8(fileLine, out, buffer);
    else
        out += LineUtf8(i, buffer).Bytes;
}

TLineText TLineStore::LineUtf8(int i, std::string& buffer, TFileLines::TBlockCache& cache) const {
    int fileLine;
    // The private cache matters only for file lines; memory lines fall back to the plain path.
    if (FileLineOf(i, fileLine)) return file_->Utf8(fileLine, buffer, cache);
    return LineUtf8(i, buffer);
}

int TLineStore::Length(int i) const {
    if (!file_) return memory_.Length(i);
    if (!mixed_) return file_->Length(i);
    const std::uint32_t ref = refs_[static_cast<std::size_t>(i)];
    return ref & kMemoryLine ? memory_.Length(static_cast<int>(ref & ~kMemoryLine)) : file_->Length(static_cast<int>(ref));
}

String TLineStore::Get(int i) const {
    if (!file_) return memory_.Get(i);
    if (!mixed_) return file_->Get(i);
    const std::uint32_t ref = refs_[static_cast<std::size_t>(i)];
    return ref & kMemoryLine ? memory_.Get(static_cast<int>(ref & ~kMemoryLine)) : file_->Get(static_cast<int>(ref));
}

String TLineStore::MixedMid(int i, int start, int count) const {
    const std::uint32_t ref = refs_[static_cast<std::size_t>(i)];
    return ref & kMemoryLine ? memory_.Mid(static_cast<int>(ref & ~kMemoryLine), start, count)
                             : file_->Mid(static_cast<int>(ref), start, count);
}

void TLineStore::ForEachMid(int first, int last, int start, int count, const TFileLines::TMidVisitor& visit,
                            TFileLines::TBlockCache* own) const {
    // With the file alone, the whole range is handed to the index in one call.
    if (file_ && !mixed_) return file_->ForEachMid(first, last, start, count, visit, own);
    int fileLine;
    for (int i = first; i < last; ++i) {
        // Only with own and only for file lines is the private cache used; every other line goes
        // through Mid.
        if (own && FileLineOf(i, fileLine))
            visit(i, Length(i), file_->Mid(fileLine, start, count, *own));
        else
            visit(i, Length(i), Mid(i, start, count));
    }
}

// ---------------------------------------------------------------------------
// Editing: the memory form edits in place; the others keep new text in
// memory_ and point at it.

void TLineStore::PushRef(std::uint32_t ref, int length) {
    // Count() returns int, so the reference list is not allowed to grow past INT_MAX entries.
    if (refs_.Size() >= static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::bad_alloc();
    refs_.PushBack(ref);
    mixedUnits_ += static_cast<std::uint64_t>(length);
}

void TLineStore::Add(std::u16string_view line) {
    if (!file_) {
        memory_.Add(line);
        return;
    }
    // A file-backed store first becomes mixed, so the new line can be given a reference; memory_'s
    // new line is its last, Count() - 1.
    MakeMixed();
    memory_.Add(line);
    const int added = memory_.Count() - 1;
    PushRef(kMemoryLine | static_cast<std::uint32_t>(added), memory_.Length(added));
}

void TLineStore::AddUtf8(std::string_view line) {
    if (!file_) {
        memory_.AddUtf8(line);
        return;
    }
    MakeMixed();
    memory_.AddUtf8(line);
    const int added = memory_.Count() - 1;
    PushRef(kMemoryLine | static_cast<std::uint32_t>(added), memory_.Length(added));
}

void TLineStore::AddFrom(const TLineStore& source, int i) {
    int fileLine;
    // A file line is shared when both stores use the same index, or when this store is empty and
    // can adopt source's index; otherwise the line's UTF-8 is copied into memory_.
    const bool shareable = source.FileLineOf(i, fileLine) && (file_ == source.file_ || Count() == 0);
    if (!shareable) {
        std::string buffer;
        AddUtf8(source.LineUtf8(i, buffer).Bytes);
        return;
    }
    // An empty store drops what it held, takes source's file and is marked mixed with an empty
    // refs_ and zero units, so MakeMixed below does nothing.
    if (Count() == 0) {
        Clear();
        file_ = source.file_;
        mixed_ = true;
    }
    MakeMixed();
    // An untagged reference is simply the line's number in the file.
    PushRef(static_cast<std::uint32_t>(fileLine), file_->Length(fileLine));
}

void TLineStore::Insert(int i, std::u16string_view line) {
    if (!file_) {
        memory_.Insert(i, line);
        return;
    }
    // Appending at the end needs no move of the references.
    if (i == Count()) {
        Add(line);
        return;
    }
    MakeMixed();
    memory_.Add(line);
    const int added = memory_.Count() - 1;
    // PushRef grows refs_ by one and adds the new line's units; the placeholder 0 is overwritten
    // after the move.
    PushRef(0, memory_.Length(added));  // room for one more; placed below
    // Shifts references i .. Size-2 up one slot: refs [a,b,c] with an insert at 1 become [a,b,c,0]
    // after the push, [a,b,b,c] after the move, then slot 1 is set.
    std::memmove(refs_.Data() + i + 1, refs_.Data() + i, (refs_.Size() - 1 - static_cast<std::size_t>(i)) * sizeof(std::uint32_t));
    refs_[static_cast<std::size_t>(i)] = kMemoryLine | static_cast<std::uint32_t>(added);
    unitSamples_.ForgetFrom(i);
}

void TLineStore::Delete(int i) {
    if (!file_) {
        memory_.Delete(i);
        return;
    }
    MakeMixed();
    // Units are subtracted while the reference still exists, since Length reads it; the memory_
    // line it named stays in memory_ without a reference.
    mixedUnits_ -= static_cast<std::uint64_t>(Length(i));
    refs_.Erase(static_cast<std::size_t>(i), 1);
    unitSamples_.ForgetFrom(i);
    // A store left with no lines returns to the empty memory form and drops its file.
    if (refs_.Empty()) Clear();
}

void TLineStore::Put(int i, std::u16string_view line) {
    if (!file_) {
        memory_.Put(i, line);
        return;
    }
    MakeMixed();
    // The old length leaves the total first; the new text is appended to memory_ and the reference
    // repointed, leaving the old line's bytes where they were.
    mixedUnits_ -= static_cast<std::uint64_t>(Length(i));
    memory_.Add(line);
    const int added = memory_.Count() - 1;
    refs_[static_cast<std::size_t>(i)] = kMemoryLine | static_cast<std::uint32_t>(added);
    mixedUnits_ += static_cast<std::uint64_t>(memory_.Length(added));
    unitSamples_.ForgetFrom(i);
}

// ---------------------------------------------------------------------------
// Positions

std::uint64_t TLineStore::UnitsBefore(int line) const {
    if (!file_) return memory_.UnitsBefore(line);
    if (!mixed_) return file_->UnitsBefore(line);
    return unitSamples_.UnitsBefore(*this, line);
}

int TLineStore::LineAtPosition(std::uint64_t pos) const {
    if (!file_) return memory_.LineAtPosition(pos);
    if (!mixed_) return file_->LineAtPosition(pos);
    return unitSamples_.LineAtPosition(*this, pos);
}

std::size_t TLineStore::MemoryUsed() const {
    // A shared file is counted by each store that holds it.
    return (file_ ? file_->MemoryUsed() : 0) + memory_.MemoryUsed() + refs_.Capacity() * sizeof(std::uint32_t) +
           unitSamples_.MemoryUsed();
}

// ---------------------------------------------------------------------------
// Walking lines in order

// Visits line i of the store, which is line `line` of memory_; true when
// the walk stops there.
bool TLineStore::ScanMemoryLine(int i, int line, const TFileLines::TCandidateText* candidates,
                                const TFileLines::TLineVisitor& visit) const {
    const std::string_view bytes = memory_.LineBytes(line);
    // A line that candidates rules out is passed over: false here means go on, not stop.
    if (candidates && !candidates->Find(bytes.data(), bytes.data() + bytes.size())) return false;
    return visit(i, {bytes, memory_.IsAsciiLine(line)});
}

int TLineStore::ScanMixed(int first, int last, TFileLines::TScanWindow& window,
                          const TFileLines::TCandidateText* candidates, const TFileLines::TLineVisitor& visit) const {
    // i advances by one for a memory line, or past a whole run of consecutive file lines.
    for (int i = first; i < last;) {
        const std::uint32_t ref = refs_[static_cast<std::size_t>(i)];
        if (ref & kMemoryLine) {
            if (ScanMemoryLine(i, static_cast<int>(ref & ~kMemoryLine), candidates, visit)) return i;
            ++i;
            continue;
        }
        // A run of consecutive lines of the file, walked as the file's own.
        int end = i + 1;
        while (end < last && refs_[static_cast<std::size_t>(end)] == ref + static_cast<std::uint32_t>(end - i)) ++end;
        const int fileFirst = static_cast<int>(ref);
        const int fileLast = fileFirst + (end - i);
        const int shift = i - fileFirst;
        const int stop = file_->ScanLines(fileFirst, fileLast, window, candidates,
                                          [&visit, shift](int line, const TLineText& text) { return visit(line + shift, text); });
        // A stop inside the run is mapped back to a store line; reaching fileLast means the run
        // ended without a stop.
        if (stop < fileLast) return stop + shift;
        i = end;
    }
    // Returning last means no visit asked to stop.
    return last;
}

int TLineStore::ScanLines(int first, int last, TFileLines::TScanWindow& window,
                          const TFileLines::TCandidateText* candidates, const TFileLines::TLineVisitor& visit) const {
    // Clamps the range to the store's lines; in the mixed and memory forms, first >= last visits
    // nothing and returns last.
    first = std::max(first, 0);
    last = std::min(last, Count());
    // The mixed form is tested first because a mixed store also has file_ set.
    if (mixed_) return ScanMixed(first, last, window, candidates, visit);
    if (file_) return file_->ScanLines(first, last, window, candidates, visit);
    for (int i = first; i < last; ++i)
        if (ScanMemoryLine(i, i, candidates, visit)) return i;
    return last;
}
