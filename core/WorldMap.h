#pragma once
// The world's coastlines and borders as one flat list of points, read once from the coast files
// at start-up and then only read by the views, which join the points of a segment into lines.
#include <wx/string.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Hands out zeroed memory (calloc) and leaves elements made without arguments as they are: the
// point table's value-initialised entries are all zero bytes, so pages never written cost
// neither time nor memory.
template <class T>
struct ZeroedAllocator {
    using value_type = T;
    ZeroedAllocator() = default;
    template <class U>
    ZeroedAllocator(const ZeroedAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (void* p = std::calloc(n, sizeof(T)))
            return static_cast<T*>(p);
        throw std::bad_alloc();
    }
    void deallocate(T* p, size_t) noexcept { std::free(p); }
    template <class U>
    void construct(U*) noexcept
    {
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template <class U>
    bool operator==(const ZeroedAllocator<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const ZeroedAllocator<U>&) const noexcept
    {
        return false;
    }
};

class CWorldMap {
public:
    // Hard limit of the point table.
    static constexpr int kMaxPoints = 1083020;
    // The longest line a coast file holds: two decimal degrees (17 significant digits, sign,
    // point and exponent at most 24 characters each), "XX" or a tab, the kind, the segment mark
    // and CR LF stay below it. A file longer than that without a line feed is refused.
    static constexpr size_t kMaxLineBytes = 64;
    // The largest coast file read. An .xmp file gives a point for each line, the densest use of
    // the table, so a file past a full table of the longest lines holds more than the table can
    // take; a 16807.dat (a point in 21 lines) that large holds more outline than any real one.
    // Real files stay well below (the largest, hicoord.xmp at 1.9 million points, is 48.5 MB).
    // A larger file is refused with this reason instead of read into memory.
    static constexpr size_t kMaxFileBytes = size_t(kMaxPoints) * kMaxLineBytes;

    // All zero bytes when value-initialised (the table's allocator relies on it).
    struct MapPoint {
        double lat = 0;   // degrees, north positive
        double lon = 0;   // degrees, east positive
        char kind = 0;    // line class, chooses the pen: 'A', 'B' or 'C'
        char segment = 0; // equal to the previous point's mark: the line goes on; else a new line
    };

    CWorldMap();
    // Waits for a load still running on its thread.
    virtual ~CWorldMap();
    CWorldMap(const CWorldMap&) = delete;
    CWorldMap& operator=(const CWorldMap&) = delete;

    // Loads the coast files once per object. Mode "VARIABLE" reads "16807.dat" and then the .xmp
    // file of the resolution ("HI", "STD", other); any other mode reads "locoord.xmp" only. Of
    // every group of step lines of an .xmp file only the last is used.
    void LoadAll(wxString mode, int step);

    // LoadAll in two halves, so that a program reads the coastline while it builds its windows:
    // StartLoading chooses the files here and reads and parses them on a thread of its own (which
    // makes no toolkit call); FinishLoading waits for that thread and then notes an unreadable
    // file in readFailures as LoadAll does. In between, nothing may read or change the table,
    // pointCount, lineStep, loaded or readFailures. FinishLoading without a load running does
    // nothing.
    void StartLoading(wxString mode, int step);
    void FinishLoading();
    bool Loading() const { return loader.joinable(); }

    // Append the points of a tab-separated (16807.dat) or .xmp coast file found in the shared
    // folder or in dataFolder. True when the whole file was read.
    bool LoadXFileSet(wxString name);
    bool LoadYFileSet(wxString name);

    // The parsers behind the two loaders, on a file's bytes. True when the end was reached, false
    // when the table filled up first.
    bool ParseXFileSet(const char* data, size_t size);
    bool ParseYFileSet(const char* data, size_t size);

    int lineStep = 1;
    wxString dataFolder = "./";
    int pointCount = 0;
    bool loaded = false;
    wxString resolution = "STD";
    // What the program is to tell of each coast file that is there but could not be read, in
    // the order the loads met them: "Fatal Error - Could not read coast file" with the file's
    // path and why on a second line. Nothing here shows them; TakeReadFailures hands them over.
    std::vector<wxString> readFailures;
    std::vector<wxString> TakeReadFailures() { return std::exchange(readFailures, {}); }
    // kMaxPoints entries, on the heap (the table is over 20 MB); entries at and above pointCount
    // are meaningless.
    std::vector<MapPoint, ZeroedAllocator<MapPoint>> points;

private:
    // One coast file to read: looked for in the shared folder, else in the data folder. The
    // paths are in the file system's encoding, so that the reading thread needs no toolkit.
    struct CoastFile {
        std::string sharedPath;
        std::string dataPath;
        bool tabSeparated = false; // 16807.dat; else an .xmp file
        // Filled in by the reader.
        enum Outcome { NotRead, Missing, Unreadable, Read } outcome = NotRead;
        bool fromShared = false;
        std::string cause; // why an unreadable file was refused, in words (UTF-8)
    };

    CoastFile Plan(const wxString& name, bool tabSeparated) const;
    std::vector<CoastFile> PlanAll(const wxString& mode) const;
    // Reads and parses the files in order (no toolkit call). True when every file was read
    // whole and the table did not fill up.
    bool ReadPlan(std::vector<CoastFile>& files);
    static bool ReadCoastFile(CoastFile& file, std::string& buffer);
    // Notes in readFailures each file that was there but could not be read.
    void NoteUnreadable(const std::vector<CoastFile>& files);
    // Reads the files here and notes those that could not be read; true as ReadPlan.
    bool LoadPlan(std::vector<CoastFile> files);

    std::vector<CoastFile> pending;
    std::thread loader;
};
