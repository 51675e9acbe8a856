/*
 * Holds the general string-list logic, built on a few virtual primitives (Count, Get, Insert,
 * Delete, GetObject, PutObject), plus a list backed by a line store. TStrings builds Put, Add,
 * Move, text conversion and Assign from those primitives, and it counts nested BeginUpdate and
 * EndUpdate calls so that SetUpdateState runs only at the outermost pair. TStringList keeps its
 * lines in a TLineStore, with an object vector that is created only once a non-null object is
 * stored. Every change it makes keeps that vector, when present, one entry per line.
 */
#include "Strings.h"

#include <string>

#include "TextFile.h"

// CR LF counts as one break, and a lone CR or LF each count as one. There is always at least one
// piece: "a\r\nb\n" gives "a", "b" and "", and an empty text gives a single empty piece. The
// pieces are views into text, so text must outlive them.
std::vector<std::u16string_view> SplitAtLineBreaks(std::u16string_view text) {
    std::vector<std::u16string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        pieces.push_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    pieces.push_back(text.substr(start));
    return pieces;
}

// ---------------------------------------------------------------------------
// TStrings

void TStrings::Put(int Index, const String& S) {
    CheckIndex(Index);
    // The object is read before Delete drops it, and is then put back on the new line.
    TObject* object = GetObject(Index);
    Delete(Index);
    Insert(Index, S);
    PutObject(Index, object);
}

TObject* TStrings::GetObject(int Index) const {
    // The base list holds no objects: it only checks the index.
    CheckIndex(Index);
    return nullptr;
}

void TStrings::PutObject(int Index, TObject*) { CheckIndex(Index); }

int TStrings::Add(const String& S) {
    const int index = Count();
    Insert(index, S);
    return index;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
    const int index = Add(S);
    PutObject(index, AObject);
    return index;
}

int TStrings::AddFrom(const TStrings& Source, int Index) { return Add(Source.Get(Index)); }

int TStrings::IndexOf(const String& S) const {
    for (int i = 0; i < Count(); ++i)
        if (Get(i) == S) return i;
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
    for (int i = 0; i < Count(); ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

void TStrings::BeginUpdate() {
    // Only the outermost BeginUpdate and EndUpdate reach SetUpdateState; an EndUpdate without a
    // matching BeginUpdate is ignored rather than taking the count below zero.
    if (updateCount_++ == 0) SetUpdateState(true);
}

void TStrings::EndUpdate() {
    if (updateCount_ == 0) return;
    if (--updateCount_ == 0) SetUpdateState(false);
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    // The line and its object are read before Delete, and Insert then works on the shortened list:
    // Move(0, 2) on a, b, c deletes a to get b, c, then inserts it at 2 to get b, c, a. The catch
    // closes the bracket before rethrowing.
    const String line = Get(CurIndex);
    TObject* object = GetObject(CurIndex);
    BeginUpdate();
    try {
        Delete(CurIndex);
        Insert(NewIndex, line);
        PutObject(NewIndex, object);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::LoadFromFile(const String& FileName) {
    TLineStore lines;
    // The file is read before the bracket opens and before Clear, so a failed load leaves the list
    // as it was.
    lines.LoadFromFile(FileName);
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < lines.Count(); ++i) Add(lines.Get(i));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

String TStrings::Text() const {
    String text;
    for (int i = 0; i < Count(); ++i) {
        text += Get(i);
        // Every line gets a break, the last one included; an empty list gives an empty string.
        text += u'\n';
    }
    return text;
}

void TStrings::SetText(const String& Value) {
    BeginUpdate();
    try {
        Clear();
        std::vector<std::u16string_view> lines = SplitAtLineBreaks(Value);
        // A final break ends the last line; it starts no further one.
        if (lines.back().empty()) lines.pop_back();
        for (std::u16string_view line : lines) Add(String(line));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

int TStrings::Length(int Index) const { return static_cast<int>(Get(Index).size()); }

void TStrings::ForEachMid(int First, int Last, int Start, int Count, const TFileLines::TMidVisitor& Visit) const {
    // Store-backed lists hand the whole range [First, Last) to the store; other lists visit each
    // line with its full length and the requested piece.
    if (const TLineStore* store = Store()) return store->ForEachMid(First, Last, Start, Count, Visit);
    for (int i = First; i < Last; ++i) Visit(i, Length(i), Mid(i, Start, Count));
}

String TStrings::Mid(int Index, int Start, int Count) const {
    const String line = Get(Index);
    if (Start < 0) Start = 0;
    if (Count <= 0 || static_cast<std::size_t>(Start) >= line.size()) return String();
    // substr clips Count at the end of the line; a Start at or past the end returned empty just
    // above.
    return line.substr(static_cast<std::size_t>(Start), static_cast<std::size_t>(Count));
}

void TStrings::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TStrings*>(Source);
    if (!source) {
        TPersistent::Assign(Source);
        return;
    }
    // Assigning a list to itself returns early, because Clear would empty the source before it is
    // read.
    if (source == this) return;
    BeginUpdate();
    try {
        Clear();
        for (int i = 0; i < source->Count(); ++i) {
            const int index = AddFrom(*source, i);
            // Only non-null objects are written, so a TStringList target does not create its
            // object vector for a source that has none.
            if (TObject* object = source->GetObject(i)) PutObject(index, object);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TStrings::IndexError(int Index) const {
    throw EListError(u"List index out of bounds (" + IntToStr(Index) + u")");
}

// ---------------------------------------------------------------------------
// TStringList

String TStringList::Get(int Index) const {
    if (Index < 0 || Index >= store_.Count()) IndexError(Index);  // no virtual call on the hot path
    return store_.Get(Index);
}

void TStringList::Put(int Index, const String& S) {
    CheckIndex(Index);
    store_.Put(Index, S);
}

TObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index);
    return objects_.empty() ? nullptr : objects_[static_cast<std::size_t>(Index)];
}

void TStringList::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index);
    if (objects_.empty()) {
        if (!AObject) return;
        // The vector is created on the first non-null object, with one entry per line; storing
        // null before that point changes nothing, since GetObject already returns null.
        objects_.assign(static_cast<std::size_t>(Count()), nullptr);
    }
    objects_[static_cast<std::size_t>(Index)] = AObject;
}

int TStringList::Add(const String& S) {
    store_.Add(S);
    if (!objects_.empty()) objects_.push_back(nullptr);
    return Count() - 1;
}

int TStringList::AddFrom(const TStrings& Source, int Index) {
    const TLineStore* source = Source.Store();
    if (!source) return TStrings::AddFrom(Source, Index);
    if (Index < 0 || Index >= source->Count()) Source.Get(Index);  // raises the source's index error
    // Copies the line store to store without decoding it to UTF-16; the index check above lets the
    // source raise its own error.
    store_.AddFrom(*source, Index);
    if (!objects_.empty()) objects_.push_back(nullptr);
    return Count() - 1;
}

void TStringList::Insert(int Index, const String& S) {
    if (Index < 0 || Index > Count()) IndexError(Index);
    store_.Insert(Index, S);
    if (!objects_.empty()) objects_.insert(objects_.begin() + Index, nullptr);
}

void TStringList::Delete(int Index) {
    CheckIndex(Index);
    store_.Delete(Index);
    if (!objects_.empty()) objects_.erase(objects_.begin() + Index);
}

void TStringList::Clear() {
    store_.Clear();
    objects_.clear();
    // Releases the vector's memory so that it returns to the unallocated state that PutObject
    // checks for.
    objects_.shrink_to_fit();
}

TFileGrowth TStringList::ExtendFromFile() {
    const TFileGrowth growth = store_.ExtendFile();
    // Lines added from the file get null objects, keeping one entry per line.
    if (growth == TFileGrowth::Lines && !objects_.empty()) objects_.resize(static_cast<std::size_t>(Count()), nullptr);
    return growth;
}

void TStringList::LoadFromFile(const String& FileName) { LoadFromFile(FileName, nullptr); }

void TStringList::LoadFromFile(const String& FileName, const TLineStore* Indexed) {
    TLineStore loaded;
    try {
        // The file is read into a temporary, so a failure leaves the list unchanged; read errors
        // and running out of memory are translated into the list's own exceptions.
        loaded.LoadFromFile(FileName, Indexed);
    } catch (const ETextReadError&) {
        throw EReadError(u"Stream read error");
    } catch (const std::bad_alloc&) {
        throw EOutOfMemory(u"Out of memory");
    }
    BeginUpdate();
    store_.Swap(loaded);
    // The objects belonged to the old lines, which now sit in loaded and are freed when it goes
    // out of scope.
    objects_.clear();
    EndUpdate();
}

int TStringList::Length(int Index) const {
    if (Index < 0 || Index >= store_.Count()) IndexError(Index);  // no virtual call on the hot path
    return store_.Length(Index);
}

String TStringList::Mid(int Index, int Start, int Count) const {
    if (Index < 0 || Index >= store_.Count()) IndexError(Index);  // no virtual call on the hot path
    return store_.Mid(Index, Start, Count);
}
