/*
 * Parses the chunk layout and preset tables of a soundfont, rewrites those tables for a chosen set
 * of presets, and feeds the result to FluidSynth through file callbacks that join the file's own
 * leading bytes to the rewritten ones. Keep follows bag, generator and instrument indexes without
 * testing them, so it relies on a Read that succeeded, whose last step validates them. LoadPiece
 * publishes a subset in a thread-local pointer for the length of one load call, and OpenFile picks
 * it up from there. The first piece is made by Load; Need reads the file again and adds a further
 * piece when a preset is missing from those loaded.
 */
#include "engine/audio/SoundFontSubset.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>

#include "engine/audio/FluidSynthLibrary.h"
#include "engine/core/Log.h"

namespace tt {
namespace {

// The order is shared by three places that index with the same number: the table enum, the chunks
// as Read walks them, and the chunks as Keep writes them. The fifth character is the terminator,
// so an id can go straight into an error message.
constexpr char kTableIds[][5] = {"phdr", "pbag", "pmod", "pgen", "inst", "ibag", "imod", "igen", "shdr"};
// Bytes per record, in step with kTableIds. Read refuses a chunk whose size is not a multiple of
// these.
constexpr size_t kRecordSizes[] = {38, 4, 10, 4, 22, 4, 10, 4, 46};
constexpr size_t kPresetBag = 24;  // phdr: wPresetBagNdx after the 20-byte name, preset and bank
constexpr size_t kInstBag = 20;    // inst: wInstBagNdx after the 20-byte name
// In a preset zone this generator's amount is an index into inst, which is why it is the one
// generator Keep has to rewrite.
constexpr uint16_t kGenInstrument = 41;

// Assembles the bytes one by one, so host byte order and alignment do not matter: 0x34 0x12 reads
// as 0x1234.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return U16(p) | static_cast<uint32_t>(U16(p + 2)) << 16; }
// Keeps the low 16 bits. The indexes Keep writes fit, because it copies separate ranges of tables
// that 16-bit indexes already spanned.
void Put16(uint8_t* p, size_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, size_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p + 2, v >> 16);
}
void Append(std::vector<uint8_t>& out, const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
}

// Reads exactly n bytes at offset; false on an error or the file's end.
bool ReadAt(int fd, void* buf, size_t n, uint64_t offset) {
    auto* p = static_cast<uint8_t*>(buf);
    while (n > 0) {
        const ssize_t got = ::pread(fd, p, n, static_cast<off_t>(offset));
        // Interrupted before a byte arrived: ask again from the same place.
        if (got < 0 && errno == EINTR) continue;
        // Zero means the file's end, which is a failure here because the caller asked for exactly
        // n bytes.
        if (got <= 0) return false;
        // pread may deliver less than asked, so the loop goes on with the remainder.
        p += got;
        n -= static_cast<size_t>(got);
        offset += static_cast<uint64_t>(got);
    }
    return true;
}

// Closes its descriptor at the end of the scope. The constructor does not report a failed open;
// users have to test fd for a negative value.
struct Fd {
    int fd = -1;
    explicit Fd(const std::string& path) : fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
    ~Fd() {
        if (fd >= 0) ::close(fd);
    }
};

// ---- FluidSynth's view of the files: the subset being loaded on this thread, or the file itself

// Set while this thread's fluid_synth_sfload reads a subset. Anything else opened (the samples
// FluidSynth loads later, on whichever thread selects a preset) is the soundfont file itself:
// its leading bytes, and so its sample chunk, are the subset's.
thread_local const SoundFontFile::Subset* tLoading = nullptr;

// One open file as FluidSynth sees it, made by OpenFile and deleted by CloseFile. The subset is
// borrowed and has to outlive the handle. The size is that of the file being presented, which for
// a subset differs from the size on disk, and both reads and seeks are bounded by it.
struct Handle {
    const SoundFontFile::Subset* subset;  // null: the file as it is
    int fd;
    uint64_t pos, size;
};

void* OpenFile(const char* filename) {
    // Comparing the path keeps another file opened during the load from being served the subset's
    // bytes.
    const SoundFontFile::Subset* subset = tLoading && tLoading->path == filename ? tLoading : nullptr;
    const int fd = ::open(filename, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat st {};
    // Opening a directory for reading can succeed, so the type is tested too.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // With a head of 1000 bytes and 200 bytes of rewritten preset data, FluidSynth is shown a
    // 1200-byte file.
    return new Handle{subset, fd, 0, subset ? subset->Size() : static_cast<uint64_t>(st.st_size)};
}

// Serves a read from up to two sources. With head 1000 and 200 bytes of preset data, 50 bytes at
// position 980 are 20 from the file followed by the first 30 of pdta. A read that would pass the
// end fails as a whole and leaves the position where it was.
int ReadFile(void* buf, fluid_long_long_t count, void* handle) {
    auto* h = static_cast<Handle*>(handle);
    if (count < 0 || h->pos + static_cast<uint64_t>(count) > h->size) return FLUID_FAILED;
    auto* out = static_cast<uint8_t*>(buf);
    const uint64_t begin = h->pos, end = begin + static_cast<uint64_t>(count);
    // For a plain file the head is the whole file, so the splice below does not come into play.
    const uint64_t head = h->subset ? h->subset->head : h->size;
    if (begin < head && !ReadAt(h->fd, out, static_cast<size_t>(std::min(end, head) - begin), begin)) return FLUID_FAILED;
    if (h->subset) {
        uint8_t riff[4];
        Put32(riff, h->subset->riffSize);
        // Overlays the RIFF size on whatever part of bytes 4..7 this read covers. A 2-byte read at
        // position 6 gets riff[2] and riff[3]. Without this FluidSynth would see the original
        // file's length in the header.
        for (uint64_t i = std::max<uint64_t>(begin, 4); i < std::min<uint64_t>(end, 8); ++i) out[i - begin] = riff[i - 4];
        if (end > head) {
            const uint64_t from = std::max(begin, head);
            std::memcpy(out + (from - begin), h->subset->pdta.data() + (from - head), static_cast<size_t>(end - from));
        }
    }
    h->pos = end;
    return FLUID_OK;
}

int SeekFile(void* handle, fluid_long_long_t offset, int origin) {
    auto* h = static_cast<Handle*>(handle);
    // An origin other than SEEK_SET and SEEK_CUR counts from the end, and the end is the presented
    // size, not the one on disk.
    const long long base = origin == SEEK_SET ? 0 : origin == SEEK_CUR ? static_cast<long long>(h->pos)
                                                                        : static_cast<long long>(h->size);
    const long long to = base + offset;
    // Standing exactly at the end is allowed; a failed seek does not move the position.
    if (to < 0 || static_cast<uint64_t>(to) > h->size) return FLUID_FAILED;
    h->pos = static_cast<uint64_t>(to);
    return FLUID_OK;
}

fluid_long_long_t TellFile(void* handle) { return static_cast<fluid_long_long_t>(static_cast<Handle*>(handle)->pos); }

int CloseFile(void* handle) {
    auto* h = static_cast<Handle*>(handle);
    ::close(h->fd);
    delete h;
    return FLUID_OK;
}

// Guards gWanted, which all PresetSoundFont objects share.
std::mutex gWantedMu;
std::set<SoundFontPreset> gWanted;

// Why a soundfont loads whole, said once per file.
void SayOnce(const std::string& path, const std::string& why) {
    static std::mutex mu;
    // Keyed by path alone, so a second, different reason for the same file is not logged.
    static std::set<std::string> said;
    std::lock_guard lock(mu);
    if (said.insert(path).second) Log::warn("audio: ", why, "; the soundfont loads whole");
}

}  // namespace

// ---- reading

bool SoundFontFile::Read(const std::string& path, std::string& error) {
    *this = {};
    path_ = path;
    auto fail = [&](const std::string& what) {
        error = "soundfont " + path + ": " + what;
        return false;
    };
    Fd f(path);
    struct stat st {};
    if (f.fd < 0 || ::fstat(f.fd, &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a file");
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    uint8_t riff[12];
    if (size < 12 || !ReadAt(f.fd, riff, 12, 0)) return fail("too short for a RIFF file (" + std::to_string(size) + " bytes)");
    if (std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "sfbk", 4) != 0)
        return fail("not a soundfont (no RIFF sfbk header)");
    // The stored size leaves out its own 8-byte header: a 1000-byte file has to say 992. The 8ull
    // makes the sum 64-bit, so a size near 4 GiB cannot wrap round.
    if (U32(riff + 4) + 8ull != size)
        return fail("the RIFF size says " + std::to_string(U32(riff + 4) + 8ull) + " bytes, the file has " + std::to_string(size));
    // The three LIST chunks FluidSynth reads, in its order.
    uint64_t pos = 12;
    uint32_t pdtaSize = 0;
    for (const char* type : {"INFO", "sdta", "pdta"}) {
        uint8_t h[12];
        // Twelve bytes are the LIST id, the chunk size and the list type.
        if (pos + 12 > size || !ReadAt(f.fd, h, 12, pos)) return fail(std::string("the file ends before its ") + type + " chunk");
        const uint32_t len = U32(h + 4);
        if (std::memcmp(h, "LIST", 4) != 0 || std::memcmp(h + 8, type, 4) != 0)
            return fail(std::string("expected the LIST ") + type + " chunk at byte " + std::to_string(pos));
        // The size counts the 4-byte list type, so less than 4 cannot be a list. The sum is 64-bit
        // because pos is.
        if (len < 4 || pos + 8 + len > size)
            return fail(std::string("the ") + type + " chunk at byte " + std::to_string(pos) + " runs past the file's end");
        if (std::strcmp(type, "pdta") == 0) {
            // head_ marks the LIST header itself, since a subset replaces this chunk whole. The
            // table bytes are the chunk's size less its 4-byte type.
            head_ = pos;
            pdtaSize = len - 4;
        }
        pos += 8 + len;  // FluidSynth reads the chunks back to back, an odd one unpadded (as SF3 files have them)
    }
    // With the preset data last in the file, a subset is simply the leading bytes plus a new
    // chunk, and nothing behind it has to be carried over.
    if (pos < size) return fail(std::to_string(size - pos) + " bytes follow the preset data");
    std::vector<uint8_t> pdta(pdtaSize);
    // Skips the 8-byte chunk header and the 4-byte type.
    if (!ReadAt(f.fd, pdta.data(), pdta.size(), head_ + 12)) return fail("the preset data cannot be read");
    size_t at = 0;
    for (int t = 0; t < kTables; ++t) {
        if (at + 8 > pdta.size()) return fail(std::string("the preset data ends before its ") + kTableIds[t] + " chunk");
        const uint32_t len = U32(pdta.data() + at + 4);
        if (std::memcmp(pdta.data() + at, kTableIds[t], 4) != 0)
            return fail(std::string("expected the ") + kTableIds[t] + " chunk in the preset data, found \"" +
                        std::string(reinterpret_cast<const char*>(pdta.data() + at), 4) + "\"");
        // An empty table is refused as well: each one ends in a terminal record, and the later
        // Count() - 1 would wrap round at zero.
        if (len % kRecordSizes[t] != 0 || len == 0 || at + 8 + len > pdta.size())
            return fail(std::string("the ") + kTableIds[t] + " chunk's size (" + std::to_string(len) + ") is not a whole number of " +
                        std::to_string(kRecordSizes[t]) + "-byte records within the preset data");
        // Count() divides by this, so a table must not be counted before Read has filled it.
        tables_[t].record = kRecordSizes[t];
        tables_[t].bytes.assign(pdta.begin() + static_cast<long>(at + 8), pdta.begin() + static_cast<long>(at + 8 + len));
        at += 8 + len;
    }
    // Check gives the bare reason; the file's name is put in front here.
    if (!Check(error)) {
        error = "soundfont " + path + ": " + error;
        return false;
    }
    // The last header is the terminal one and names no preset: 3 records give 2 presets. Entry i
    // of presets_ belongs to phdr record i, which Keep depends on.
    for (size_t i = 0; i + 1 < tables_[kPhdr].Count(); ++i) {
        const uint8_t* r = tables_[kPhdr].At(i);
        // The record stores the program at byte 20 and the bank at 22, the reverse of
        // SoundFontPreset's order.
        presets_.push_back({U16(r + 22), U16(r + 20)});
    }
    return true;
}

// Every index the rewrite follows stays inside its table: the bags of each preset and
// instrument, the generators and modulators of each bag, the instrument of each preset zone.
bool SoundFontFile::Check(std::string& error) const {
    // Tests one 16-bit index field down a whole table. Values that do not decrease make [this
    // record, next record) a proper range, possibly empty. With 10 pbag records a preset may point
    // at 0 to 9, because reading zone b also reads bag b + 1; with 10 pgen records a bag may point
    // at 0 to 10.
    auto indexes = [&](int table, size_t field, int target, bool terminal) {
        const Table& t = tables_[table];
        size_t prev = 0;
        for (size_t i = 0; i < t.Count(); ++i) {
            const size_t v = U16(t.At(i) + field);
            // A bag list needs one bag past the last (its terminal one); generators and
            // modulators may run to their table's end.
            if (v < prev || v > tables_[target].Count() - (terminal ? 1 : 0)) {
                error = std::string(kTableIds[table]) + " record " + std::to_string(i) + " points at " + kTableIds[target] +
                        " " + std::to_string(v) + (v < prev ? ", before the record ahead of it" : ", past its end");
                return false;
            }
            prev = v;
        }
        return true;
    };
    if (!indexes(kPhdr, kPresetBag, kPbag, true) || !indexes(kPbag, 0, kPgen, false) || !indexes(kPbag, 2, kPmod, false) ||
        !indexes(kInst, kInstBag, kIbag, true) || !indexes(kIbag, 0, kIgen, false) || !indexes(kIbag, 2, kImod, false))
        return false;
    // With 5 inst records, numbers 0 to 3 pass: the fifth is terminal, and Keep reads the header
    // after each instrument it copies.
    const Table& pgen = tables_[kPgen];
    for (size_t i = 0; i < pgen.Count(); ++i)
        if (U16(pgen.At(i)) == kGenInstrument && U16(pgen.At(i) + 2) + 1u >= tables_[kInst].Count()) {
            error = "pgen record " + std::to_string(i) + " names instrument " + std::to_string(U16(pgen.At(i) + 2)) +
                    " of " + std::to_string(tables_[kInst].Count() - 1);
            return false;
        }
    return true;
}

bool SoundFontFile::Has(SoundFontPreset p) const { return std::find(presets_.begin(), presets_.end(), p) != presets_.end(); }

// The terminal bag is not a zone.
size_t SoundFontFile::InstrumentZones() const { return tables_[kIbag].Count() - 1; }

// ---- rewriting

std::vector<uint8_t> SoundFontFile::Subset::Bytes() const {
    // Builds the same bytes that ReadFile serves piecemeal, including the changed RIFF size; an
    // empty result means the file could not be read.
    std::vector<uint8_t> out(head);
    Fd f(path);
    if (f.fd < 0 || !ReadAt(f.fd, out.data(), out.size(), 0)) return {};
    Put32(out.data() + 4, riffSize);
    Append(out, pdta.data(), pdta.size());
    return out;
}

// Collects the kept presets and their instruments, then copies both levels with fresh indexes,
// then wraps the tables in a LIST chunk. Presets the file lacks are ignored. If several headers
// share a bank and program they are all kept, so the `presets` count can exceed the number of
// distinct presets.
SoundFontFile::Subset SoundFontFile::Keep(const std::set<SoundFontPreset>& keep, size_t* zones, size_t* presets) const {
    const Table &phdr = tables_[kPhdr], &pbag = tables_[kPbag], &pgen = tables_[kPgen];
    // The bag index of header i. Asking for i + 1 gives the end of its range, and the terminal
    // header supplies it for the last one.
    auto bagOf = [&](const Table& headers, size_t field, size_t i) { return U16(headers.At(i) + field); };
    std::vector<size_t> kept;  // presets, in file order
    for (size_t i = 0; i + 1 < phdr.Count(); ++i)
        if (keep.count(presets_[i])) kept.push_back(i);
    // The instruments they use, in file order: new index = rank.
    std::vector<size_t> insts;
    // From each preset to its bags, and from each bag to its generators, picking out those that
    // name an instrument.
    for (size_t p : kept)
        for (size_t b = bagOf(phdr, kPresetBag, p); b < bagOf(phdr, kPresetBag, p + 1); ++b)
            for (size_t g = U16(pbag.At(b)); g < U16(pbag.At(b + 1)); ++g)
                if (U16(pgen.At(g)) == kGenInstrument) insts.push_back(U16(pgen.At(g) + 2));
    // Sorting comes first because unique drops only neighbouring repeats, and because the lookup
    // in zonesOf is a binary search. Uses of 7, 2 and 7 become {2, 7}, so instrument 7 is number 1
    // in the subset.
    std::sort(insts.begin(), insts.end());
    insts.erase(std::unique(insts.begin(), insts.end()), insts.end());

    std::vector<uint8_t> out[kTables];
    // Copies the zones [from, to) of one level with their generators and modulators, the bag
    // indexes made to count from the new tables' starts.
    auto zonesOf = [&](int bagT, int genT, int modT, size_t from, size_t to, bool remap) {
        for (size_t b = from; b < to; ++b) {
            uint8_t bag[4];
            // Taken before this zone's own records are appended, so the current count is the index
            // of its first one: 12 bytes of generators make the next index 3.
            Put16(bag, out[genT].size() / 4);
            Put16(bag + 2, out[modT].size() / 10);
            Append(out[bagT], bag, 4);
            const Table &bags = tables_[bagT], &gens = tables_[genT], &mods = tables_[modT];
            for (size_t g = U16(bags.At(b)); g < U16(bags.At(b + 1)); ++g) {
                uint8_t gen[4];
                std::memcpy(gen, gens.At(g), 4);
                // The lookup finds its instrument because insts was gathered from these same
                // zones. Instrument zones pass remap as false: the samples they name keep their
                // numbers.
                if (remap && U16(gen) == kGenInstrument)
                    Put16(gen + 2, std::lower_bound(insts.begin(), insts.end(), U16(gen + 2)) - insts.begin());
                Append(out[genT], gen, 4);
            }
            // Modulators are copied in one block, as nothing in them is rewritten.
            const size_t m0 = U16(bags.At(b) + 2), m1 = U16(bags.At(b + 1) + 2);
            Append(out[modT], mods.At(0) + m0 * 10, (m1 - m0) * 10);
        }
    };
    auto headers = [&](int headT, size_t field, int bagT, int genT, int modT, const std::vector<size_t>& which, bool remap) {
        const Table& heads = tables_[headT];
        for (size_t i : which) {
            // An offset, not a pointer: appending may move the buffer.
            const size_t at = out[headT].size();
            Append(out[headT], heads.At(i), heads.record);
            // Set before zonesOf adds this header's bags, so it points at the first of them.
            Put16(out[headT].data() + at + field, out[bagT].size() / 4);
            zonesOf(bagT, genT, modT, bagOf(heads, field, i), bagOf(heads, field, i + 1), remap);
        }
        // The terminal records: the last header (its name kept) and zeroed bag, generator and
        // modulator ones.
        const size_t at = out[headT].size();
        // Written even when nothing was selected, so no table comes out empty. Its bag index is
        // the end of the last copied header's range.
        Append(out[headT], heads.At(heads.Count() - 1), heads.record);
        Put16(out[headT].data() + at + field, out[bagT].size() / 4);
        uint8_t bag[4];
        // The terminal bag ends the last zone's ranges. It has to be filled in before the terminal
        // generator and modulator are added, or these would count as part of that zone.
        Put16(bag, out[genT].size() / 4);
        Put16(bag + 2, out[modT].size() / 10);
        Append(out[bagT], bag, 4);
        out[genT].resize(out[genT].size() + 4, 0);
        out[modT].resize(out[modT].size() + 10, 0);
    };
    headers(kPhdr, kPresetBag, kPbag, kPgen, kPmod, kept, true);
    headers(kInst, kInstBag, kIbag, kIgen, kImod, insts, false);
    out[kShdr] = tables_[kShdr].bytes;
    // Both counts leave out the terminal record.
    if (zones) *zones = out[kIbag].size() / 4 - 1;
    if (presets) *presets = out[kPhdr].size() / 38 - 1;

    Subset s;
    s.path = path_;
    s.head = head_;
    // Starts with the 4 bytes of the "pdta" type; each table adds its 8-byte header and its data.
    // The record sizes are all even, so no chunk needs a padding byte.
    size_t body = 4;
    for (auto& t : out) body += 8 + t.size();
    s.pdta.reserve(8 + body);
    uint8_t h[8];
    std::memcpy(h, "LIST", 4);
    Put32(h + 4, body);
    Append(s.pdta, h, 8);
    Append(s.pdta, "pdta", 4);
    for (int t = 0; t < kTables; ++t) {
        std::memcpy(h, kTableIds[t], 4);
        Put32(h + 4, out[t].size());
        Append(s.pdta, h, 8);
        Append(s.pdta, out[t].data(), out[t].size());
    }
    // Has to come after pdta is complete, since Size() counts it.
    s.riffSize = static_cast<uint32_t>(s.Size() - 8);
    return s;
}

// ---- in a synthesizer

void PresetSoundFont::Want(const std::vector<SoundFontPreset>& presets) {
    std::lock_guard lock(gWantedMu);
    // Pieces already loaded do not change; Need takes up the additions when it next loads one.
    gWanted.insert(presets.begin(), presets.end());
}

std::set<SoundFontPreset> PresetSoundFont::Wanted() {
    std::lock_guard lock(gWantedMu);
    // A copy, so callers can walk it or change it without holding the lock.
    return gWanted;
}

int PresetSoundFont::Load(const FluidSynthLibrary& fl, _fluid_hashtable_t* settings, _fluid_synth_t* synth,
                          const std::string& path) {
    // Forgets the earlier state without unloading anything from FluidSynth.
    Clear();
    // Kept for later calls of Need, so the library has to stay alive as long as this object is in
    // use.
    fl_ = &fl;
    synth_ = synth;
    path_ = path;
    // Added loaders are tried first; the callbacks read plain files too, so this one loads
    // every soundfont of the synthesizer.
    fluid_sfloader_t* loader = fl.new_fluid_defsfloader(settings);
    if (loader) {
        fl.fluid_sfloader_set_callbacks(loader, OpenFile, ReadFile, SeekFile, TellFile, CloseFile);
        fl.fluid_synth_add_sfloader(synth, loader);
    }
    SoundFontFile file;
    // The reason in case there is no loader; a failing Read replaces it with its own.
    std::string why = "soundfont " + path + ": FluidSynth's loader could not be made";
    if (loader && file.Read(path, why)) {
        all_ = file.Presets();
        allZones_ = file.InstrumentZones();
        std::set<SoundFontPreset> keep = Wanted();
        keep.insert({SoundFontPreset{0, 0}, SoundFontPreset{128, 0}});  // what FluidSynth selects on a reset
        return LoadPiece(file, keep, true);
    }
    SayOnce(path, why);
    // Here the single piece lists no presets, and Sfont falls back to its id for whatever is
    // asked. If this load fails too, pieces_ stays empty.
    whole_ = true;
    const int id = fl.fluid_synth_sfload(synth, path.c_str(), 1);
    if (id >= 0) pieces_.push_back({id, {}, 0});
    return id;
}

int PresetSoundFont::LoadPiece(const SoundFontFile& file, const std::set<SoundFontPreset>& keep, bool reset) {
    std::set<SoundFontPreset> held;
    for (auto& p : keep)
        if (file.Has(p)) held.insert(p);
    size_t records = 0, zones = 0;
    const SoundFontFile::Subset subset = file.Keep(held, &zones, &records);
    // Set just for the call below and cleared right after it, because the subset is a local of
    // this function.
    tLoading = &subset;
    // Only the first piece resets, so a later one leaves the channels' current programs alone.
    const int id = fl_->fluid_synth_sfload(synth_, path_.c_str(), reset ? 1 : 0);
    tLoading = nullptr;
    if (id < 0) return id;
    // Had FluidSynth refused the subset, its own loader, tried next, read the whole file.
    fluid_sfont_t* sfont = fl_->fluid_synth_get_sfont_by_id(synth_, id);
    size_t loaded = 0;
    fl_->fluid_sfont_iteration_start(sfont);
    while (fl_->fluid_sfont_iteration_next(sfont)) ++loaded;
    // Compared with the number of records, not the size of held, which counts repeated headers
    // once. On a mismatch the piece is noted as holding the whole file's presets, and Need will
    // not load them again.
    if (loaded != records) {
        SayOnce(path_, "soundfont " + path_ + ": FluidSynth did not take the presets rewritten from it");
        held = std::set<SoundFontPreset>(all_.begin(), all_.end());
        zones = allZones_;
    }
    pieces_.push_back({id, std::move(held), zones});
    return id;
}

void PresetSoundFont::Clear() {
    fl_ = nullptr;
    synth_ = nullptr;
    whole_ = false;
    all_.clear();
    allZones_ = 0;
    pieces_.clear();
}

int PresetSoundFont::Sfont(SoundFontPreset p) const {
    if (pieces_.empty()) return -1;
    for (auto& piece : pieces_)
        if (piece.presets.count(p)) return piece.id;
    return pieces_.front().id;
}

int PresetSoundFont::Need(SoundFontPreset p) {
    // A whole load has nothing to add, and without a first piece there is no soundfont to extend.
    if (whole_ || pieces_.empty()) return Sfont(p);
    for (auto& piece : pieces_)
        if (piece.presets.count(p)) return piece.id;
    // Answered from the list kept since Load, without reading the file.
    if (std::find(all_.begin(), all_.end(), p) == all_.end()) return -1;
    // The tables are not kept between pieces, so they are read afresh.
    SoundFontFile file;
    std::string why;
    if (!file.Read(path_, why)) {
        Log::error("audio: ", why);
        return -1;
    }
    // With it, whatever else the content has come to want since, so new content costs one piece.
    std::set<SoundFontPreset> keep = Wanted();
    // Leaves out what earlier pieces hold, so that no preset is loaded twice.
    for (auto& piece : pieces_)
        for (auto& q : piece.presets) keep.erase(q);
    keep.insert(p);
    Log::info("audio: ", std::filesystem::path(path_).filename().string(), ": loading ", keep.size(),
              " more presets (bank ", p.bank, ", program ", p.program, " first asked for)");
    const int id = LoadPiece(file, keep, false);
    // On success the new piece is the last one. It is tested for p because it was made from a
    // fresh read of the file, which may no longer list that preset.
    return id >= 0 && pieces_.back().presets.count(p) ? id : -1;
}

std::string PresetSoundFont::Describe() const {
    const std::string name = std::filesystem::path(path_).filename().string();
    if (pieces_.empty()) return name + " not loaded";
    if (whole_) return name + " whole";
    std::set<SoundFontPreset> held;
    size_t zones = 0;
    // Presets are counted once across pieces, but zones are added up: an instrument used from two
    // pieces is in memory twice and counts twice.
    for (auto& piece : pieces_) {
        held.insert(piece.presets.begin(), piece.presets.end());
        zones += piece.zones;
    }
    return name + ", " + std::to_string(held.size()) + " of " + std::to_string(all_.size()) + " presets, " +
           std::to_string(zones) + " of " + std::to_string(allZones_) + " instrument zones" +
           (pieces_.size() > 1 ? " in " + std::to_string(pieces_.size()) + " pieces" : "");
}

}  // namespace tt
