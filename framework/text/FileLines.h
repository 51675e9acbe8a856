// The lines of a file that stays open: a compact index of where each line
// starts, and the lines read and decoded on demand through a small cache of
// blocks. Each block's checksum is taken while the file is indexed and
// checked whenever the block is read again, so that a file changed on disk
// shows its changed lines as unavailable instead of as other bytes.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "PodArray.h"
#include "TextFile.h"
#include "Types.h"

// One bit per index, growing as bits are set.
class TBitArray {
public:
    bool Get(std::uint64_t i) const {
        const std::uint64_t word = i >> 6;
        return word < words_.Size() && (words_[word] >> (i & 63) & 1);
    }
    void Set(std::uint64_t i);
    std::uint64_t Word(std::uint64_t word) const { return word < words_.Size() ? words_[word] : 0; }
    std::size_t WordCount() const { return words_.Size(); }
    std::size_t MemoryUsed() const { return words_.Capacity() * sizeof(std::uint64_t); }

private:
    TPodArray<std::uint64_t> words_;
};

// The text of a line as (generalised) UTF-8, and whether it is all ASCII.
struct TLineText {
    std::string_view Bytes;
    bool Ascii = true;
};

// Told once per loaded file, with the file's name, when lines of it can no
// longer be read as they were loaded (the file shrank, changed in place or
// cannot be read). Runs wherever the lines were asked for, painting
// included: it must not throw.
using TFileChangedHandler = std::function<void(const String& fileName)>;
// Returns the previous handler.
TFileChangedHandler SetFileChangedHandler(TFileChangedHandler handler);
// What the user is told: "The file "<full path>" changed on disk after it
// was loaded; lines that no longer read as loaded are shown as unavailable.
// Refresh reloads the file".
String FileChangedMessage(const String& fileName);

// The character shown for each code unit of a line that is unavailable.
constexpr char16_t kUnavailableUnit = 0xFFFD;

// A short piece of every line at a fixed place (a log's level code, say),
// noted while a file is indexed wherever it lies in plain ASCII text, so
// that Mid of exactly that piece reads nothing from the file: a pass that
// reads only the piece of every line (counting, colouring, filtering by
// level) costs no second read of the file. The piece answers as it was
// loaded, also once the file changed on disk.
constexpr int kMostNotedFieldLength = 7;
struct TNotedField {
    int Start = 0;   // code units from the line's start
    int Length = 0;  // 1 .. kMostNotedFieldLength; 0 notes nothing
};
// The piece noted in the files indexed from now on; returns the previous one.
TNotedField SetNotedField(TNotedField field);

// What TFileLines::Extend found in the file since it was indexed.
enum class TFileGrowth {
    None,         // no new whole line (a last line without its break waits)
    Lines,        // whole lines were appended and are indexed
    Rewritten,    // the file shrank, was replaced or changed what was indexed
    NotIndexable  // it grew in a way the index cannot take in place (the
                  // indexed text ended without a break, or new text breaks
                  // the encoding chosen when loading): load it again
};

class TFileLines {
public:
    // Indexes the regular file open at fd (which the result then owns and
    // closes): byte-order mark, else UTF-8 when the whole file is valid
    // UTF-8, else Windows-1252; CR LF, CR and LF breaks. Raises
    // ETextReadError when reading fails and std::bad_alloc when memory runs
    // out or a line holds more code units than an int counts; fd is closed
    // then.
    static std::shared_ptr<TFileLines> Load(int fd, const String& fileName);
    ~TFileLines();
    TFileLines(const TFileLines&) = delete;
    TFileLines& operator=(const TFileLines&) = delete;

    int Count() const { return count_; }
    TTextEncoding Encoding() const { return encoding_; }
    const String& FileName() const { return fileName_; }
    // Code units in all lines together, breaks not counted.
    std::uint64_t TotalUnits() const { return totalUnits_; }
    // Length of line i in UTF-16 code units, from the index alone.
    int Length(int i) const;
    bool IsAscii(int i) const;
    // Code units in lines 0 .. line-1 (line may be Count()).
    std::uint64_t UnitsBefore(int line) const;
    // The largest line <= Count() whose UnitsBefore(line) + line is at most pos.
    int LineAtPosition(std::uint64_t pos) const;

    // Line i decoded; text that cannot be read as it was loaded comes back
    // as kUnavailableUnit for each of its code units.
    TLineText Utf8(int i, std::string& buffer) const;
    // A block cache of one block for a reader on another thread (a search
    // counting its matches): reading through it touches nothing of the
    // shared cache, so it may run while the lines are painted. Text that no
    // longer reads as loaded comes back as unavailable here too; telling
    // the user stays with the shared cache.
    struct TBlockCache {
        std::uint64_t block = UINT64_MAX;
        std::unique_ptr<char[]> data;
        bool sawUnreadable = false;  // a block read through it no longer read as loaded
    };
    TLineText Utf8(int i, std::string& buffer, TBlockCache& cache) const;
    // Appends line i as Utf8 gives it, straight from the cached block where
    // it can (copying a whole view costs one copy of its text, not two).
    void AppendUtf8(int i, std::string& out, std::string& buffer) const;
    String Get(int i) const;
    String Mid(int i, int start, int count) const;
    // The same through a private block cache (see TBlockCache).
    String Mid(int i, int start, int count, TBlockCache& cache) const;
    // Hands visit each line of [first, last) in order with its length and
    // Mid(line, start, count); the noted field costs no read of the file.
    // Reads through the shared cache (for the thread that owns the lines)
    // when own is null, else through own.
    using TMidVisitor = std::function<void(int line, int length, const String& piece)>;
    void ForEachMid(int first, int last, int start, int count, const TMidVisitor& visit, TBlockCache* own = nullptr) const;

    // Indexes the whole lines appended to the file since it was indexed,
    // as file-backed lines like the others (nothing of their text is kept).
    // A file whose name now names another file, that shrank, or whose last
    // indexed block no longer reads as indexed, is Rewritten; nothing of the
    // index changes then. Raises ETextReadError when reading fails (the
    // index stays as it was) and std::bad_alloc when memory runs out.
    TFileGrowth Extend();

    // True once some lines could not be read as they were loaded.
    bool Changed() const { return changed_; }
    // Marks the file changed and tells the user, once (see
    // SetFileChangedHandler): for the thread that owns the lines, when a
    // reader through a private cache found lines that no longer read as
    // loaded.
    void NoteChanged() const;
    // Whether the file open at fd is the one indexed here, unchanged since:
    // the same file, size and modification time, and no line found changed.
    // A second load of it may then share this index instead of reading it.
    bool IsUnchangedFile(int fd) const;
    std::size_t MemoryUsed() const;

    struct Segment;
    struct Reader;

    // Walking many lines in order, as a search does: a private window of
    // several blocks, read with one call and checked block by block, through
    // which lines are handed over without a lookup each. Like TBlockCache it
    // touches nothing shared, so it may be used on another thread.
    struct TScanWindow {
        std::uint64_t from = 0;    // file bytes held: [from, to)
        std::uint64_t to = 0;
        std::uint64_t failed = 0;  // bit k: block k of the window failed its check
        std::unique_ptr<char[]> data;
        std::string buffer;        // a line decoded, or read around the window
        TBlockCache cache;         // for a line longer than the window
        bool sawFailed = false;    // some block of some filling failed
        // Lines read through the window (or its cache) came back unavailable.
        bool SawUnreadable() const { return sawFailed || cache.sawUnreadable; }
    };
    // Bytes that every line holding a match contains, so that a walk can
    // skip the lines that do not: a piece of text (compared with ASCII
    // letters in either case when FoldCase), free of line breaks.
    struct TCandidateText {
        std::string Needle;
        bool FoldCase = false;
        // The first occurrence in [from, to), or null.
        const char* Find(const char* from, const char* to) const;
        // True when Needle is all ASCII: it then tells lines apart in any
        // single-byte encoding, not only in UTF-8.
        bool Ascii() const;
    };
    // Visits lines first .. last-1 in order with their text as Utf8 gives
    // it, leaving out lines that cannot hold Candidates (when given); stops
    // at the first line for which Visit returns true and returns it, or
    // returns last.
    using TLineVisitor = std::function<bool(int line, const TLineText& text)>;
    int ScanLines(int first, int last, TScanWindow& window, const TCandidateText* candidates,
                  const TLineVisitor& visit) const;

private:
    TFileLines() = default;
    const Segment& SegmentOf(int line, std::uint64_t& local) const;
    // Bytes of line i's content (its break left out): [from, to).
    void ContentRange(int i, std::uint64_t& from, std::uint64_t& to) const;
    int BreakUnits(const Segment& segment, std::uint64_t local, int line) const;
    std::uint32_t Deficit(const Segment& segment, std::uint64_t local) const;
    // The cached block, read (and checked) when it is not cached; null when
    // it no longer holds what was loaded.
    const char* Block(std::uint64_t block) const;
    const char* Block(std::uint64_t block, TBlockCache& cache) const;
    // Through the shared cache when own is null.
    bool ReadBytes(std::uint64_t from, std::uint64_t to, char* out, TBlockCache* own = nullptr) const;
    TLineText Utf8Through(int i, std::string& buffer, TBlockCache* own) const;
    String GetThrough(int i, TBlockCache* own) const;
    String MidThrough(int i, int start, int count, TBlockCache* own) const;
    void NoteIdentity(const struct stat& st);
    void FinishIndex();
    // Code units of line i, which Length gives as an int.
    std::uint64_t Units(int i) const;
    // Raises std::bad_alloc for a line longer than an int counts: its
    // positions and lengths could not be told.
    void RefuseLinesTooLong() const;
    // Ranks and unit sums of segment's groups from group onwards, given the
    // non-ASCII lines and code units before that group; returns the units
    // up to the segment's end.
    std::uint64_t UpdateTail(Segment& segment, std::size_t group, std::uint32_t nonAsciiBefore, std::uint64_t units);
    bool ReplacedOrShrunk(std::uint64_t& fileSize) const;
    bool LastBlockIntact() const;
    // Reads block `block` into data (room for a whole block); false when it
    // cannot be read or no longer holds what was indexed.
    bool ReadBlockAsLoaded(std::uint64_t block, char* data) const;
    // Just after the last break in [from, fileSize) that is surely whole (a
    // CR at the very end may be the first half of a CR LF); from when none.
    std::uint64_t LastWholeLineEnd(std::uint64_t from, std::uint64_t fileSize) const;
    // Appends the lines of a segment indexed after this one's end.
    void Append(Segment& last, const Segment& added);
    // Renumbers a reader's field codes into this file's table of values.
    void AdoptFieldCodes(TPodArray<std::uint8_t>& codes, const std::vector<std::string>& values);
    // Code units of the lines of one group of a segment, breaks not counted.
    std::uint64_t GroupUnits(const Segment& segment, std::size_t group) const;
    // Fills the window with the blocks from the one holding byte from, up
    // to the one holding byte limit-1 at most; blocks that do not read as
    // loaded (or not at all) are marked failed.
    void FillWindow(TScanWindow& window, std::uint64_t from, std::uint64_t limit) const;
    // The text of the line whose content is [from, to), held whole by the window.
    TLineText WindowText(TScanWindow& window, int line, std::uint64_t from, std::uint64_t to, bool ascii) const;
    // The candidates as the file's own bytes hold them (in wide when they
    // must be spelt otherwise); null when those bytes cannot tell them.
    const TCandidateText* RawCandidates(const TCandidateText& candidates, TCandidateText& wide) const;

    int fd_ = -1;
    String fileName_;
    std::uint64_t size_ = 0;       // bytes indexed: the file's size when loaded
    std::uint64_t device_ = 0, inode_ = 0;
    std::int64_t modifiedSeconds_ = 0, modifiedNanoseconds_ = 0;  // when loaded
    std::uint64_t textBegin_ = 0;  // after a byte-order mark
    TTextEncoding encoding_ = TTextEncoding::Unmarked;
    bool windows1252_ = false;     // unmarked and not valid UTF-8
    bool lenientUtf8_ = false;     // marked UTF-8 holding malformed bytes
    int unitSize_ = 1;             // bytes per code unit: 2 for UTF-16
    bool lastTerminated_ = true;
    int count_ = 0;
    std::uint64_t totalUnits_ = 0;
    std::vector<Segment> segments_;
    TNotedField field_;                // noted while this file was indexed
    std::vector<std::string> fieldValues_;  // the noted pieces, by code - 1
    std::vector<String> fieldStrings_;      // the same as Mid returns them
    TPodArray<std::uint64_t> checksums_;  // one per block of the file

    struct CacheSlot {
        std::uint64_t block = UINT64_MAX;
        std::unique_ptr<char[]> data;
    };
    mutable std::vector<CacheSlot> cache_;
    mutable TBitArray unavailable_;  // blocks that failed their check
    mutable bool changed_ = false;
};
