#include "text/truetype_face.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace text {

namespace {

// One buffer for the file's bytes, kept between faces: the program loads the same font for
// every sheet, and a fresh buffer of its size would be first-touched, page by page, each time.
// A face takes the buffer while it lives (a second face alive at once gets one of its own).
class kept_buffer {
public:
    // A buffer of at least `size` bytes, its contents undefined, and its capacity.
    static std::unique_ptr<uint8_t[]> take(size_t size, size_t& capacity) {
        std::lock_guard lock(mutex_);
        if (spare_ && spare_capacity_ >= size) {
            capacity = spare_capacity_;
            return std::move(spare_);
        }
        spare_.reset();
        capacity = size;
        return std::make_unique_for_overwrite<uint8_t[]>(size);
    }
    // Keeps `buffer` for the next face, unless a larger one is kept already.
    static void give_back(std::unique_ptr<uint8_t[]> buffer, size_t capacity) {
        std::lock_guard lock(mutex_);
        if (buffer && (!spare_ || capacity > spare_capacity_)) spare_ = std::move(buffer), spare_capacity_ = capacity;
    }

private:
    static inline std::mutex mutex_;
    static inline std::unique_ptr<uint8_t[]> spare_;
    static inline size_t spare_capacity_ = 0;
};

}  // namespace

// The library, the face and the file bytes the face reads from, released in that order.
// FreeType allocates through `memory`, which notes any allocation it could not have:
// FreeType carries on without a part whose memory failed (a driver, a character map), and
// what then fails names another cause.
struct truetype_face::freetype {
    std::unique_ptr<uint8_t[]> data;  // the whole file, which the face reads from
    size_t size = 0, capacity = 0;
    bool out_of_memory = false;
    FT_MemoryRec_ memory{this, allocate, release, reallocate};
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~freetype() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_Library(library);
        kept_buffer::give_back(std::move(data), capacity);
    }

    // False with `reason` set when `data` is not a font this face can use.
    bool open(std::string& reason);

    static void* noted(FT_Memory m, void* block) {
        if (!block) static_cast<freetype*>(m->user)->out_of_memory = true;
        return block;
    }
    static void* allocate(FT_Memory m, long size) { return noted(m, std::malloc(size_t(size))); }
    static void* reallocate(FT_Memory m, long, long size, void* block) {
        return noted(m, std::realloc(block, size_t(size)));
    }
    static void release(FT_Memory, void* block) { std::free(block); }
};

namespace {

// No label font comes near this; anything larger is refused before it is read.
constexpr off_t largest_font = off_t(64) << 20;

class descriptor {
public:
    explicit descriptor(int fd) : fd_(fd) {}
    ~descriptor() {
        if (fd_ >= 0) close(fd_);
    }
    descriptor(const descriptor&) = delete;
    descriptor& operator=(const descriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Why the opened file cannot be a font, or empty when it may be one.
std::string unusable(const struct stat& st) {
    if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    if (st.st_size > largest_font) return "larger than 64 MiB";
    if (st.st_size == 0) return "empty file";
    return {};
}

// Never blocks: a FIFO or a device at the path is opened without waiting and then refused
// by what the descriptor itself is, with no second lookup of the path.
bool read_file(const std::string& path, std::unique_ptr<uint8_t[]>& out, size_t& size, size_t& capacity,
               std::string& reason) {
    descriptor fd(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat st;
    if (fd.get() < 0 || fstat(fd.get(), &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    reason = unusable(st);
    if (!reason.empty()) return false;
    size = size_t(st.st_size);
    out = kept_buffer::take(size, capacity);  // every byte of it that the face reads is read here
    for (size_t got = 0; got < size;) {
        ssize_t n = read(fd.get(), out.get() + got, size - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            reason = n < 0 ? std::strerror(errno) : "file shrank while being read";
            return false;
        }
        got += size_t(n);
    }
    return true;
}

std::string freetype_reason(FT_Error error) {
    if (error == FT_Err_Unknown_File_Format) return "not a font file";
    if (error == FT_Err_Out_Of_Memory) return "out of memory";
    return "damaged or unsupported font (FreeType error " + std::to_string(error) + ")";
}

bool has_table(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

std::vector<uint8_t> table_bytes(FT_Face face, FT_ULong tag) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) != 0) return {};
    std::vector<uint8_t> bytes(length);
    if (FT_Load_Sfnt_Table(face, tag, 0, bytes.data(), &length) != 0) return {};
    return bytes;
}

}  // namespace

truetype_face::truetype_face(std::unique_ptr<freetype> ft) : ft_(std::move(ft)) {}
truetype_face::~truetype_face() = default;

bool truetype_face::freetype::open(std::string& reason) {
    FT_Error e = FT_New_Library(&memory, &library);
    if (!e) {
        FT_Add_Default_Modules(library);
        FT_Set_Default_Properties(library);
        e = FT_New_Memory_Face(library, data.get(), FT_Long(size), 0, &face);
    }
    if (e) {
        reason = freetype_reason(e);
        return false;
    }
    if (!FT_IS_SFNT(face) || !has_table(face, TTAG_glyf)) {
        reason = "no TrueType outlines";
        return false;
    }
    if (face->charmap == nullptr || face->charmap->encoding != FT_ENCODING_UNICODE) {
        reason = "no Unicode character map";
        return false;
    }
    if (face->units_per_EM < 16 || face->units_per_EM > 16384) {
        reason = "unusable unitsPerEm " + std::to_string(face->units_per_EM);
        return false;
    }
    return true;
}

std::unique_ptr<truetype_face> truetype_face::load(const std::string& path, double pixels_per_em,
                                                   std::string& reason) try {
    auto ft = std::make_unique<freetype>();
    if (!read_file(path, ft->data, ft->size, ft->capacity, reason)) return nullptr;
    bool usable = ft->open(reason);
    if (ft->out_of_memory) throw std::bad_alloc();
    if (!usable) return nullptr;
    auto kern = table_bytes(ft->face, TTAG_kern);
    FT_UShort units_per_em = ft->face->units_per_EM;
    std::unique_ptr<truetype_face> result(new truetype_face(std::move(ft)));
    result->kern_ = kern_table(kern);
    result->em_64_ = std::llround(pixels_per_em * 64);
    result->units_per_em_ = units_per_em;
    return result;
} catch (const std::bad_alloc&) {
    reason = "out of memory";
    return nullptr;
}

int64_t truetype_face::scale(int64_t v) const {
    int64_t n = (v < 0 ? -v : v) * em_64_;
    int64_t q = (2 * n + units_per_em_) / (2 * units_per_em_);
    return v < 0 ? -q : q;
}

std::optional<glyph> truetype_face::glyph_of(char32_t c, int64_t shift_64) const {
    FT_Face face = ft_->face;
    FT_UInt index = FT_Get_Char_Index(face, c);
    FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    // Skipping the glyph would make a wrong sheet pass for a good one.
    if (ft_->out_of_memory || e == FT_Err_Out_Of_Memory) throw std::bad_alloc();
    if (e) return {};
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return {};
    const FT_Outline& o = slot->outline;
    glyph g{{}, scale(slot->metrics.horiAdvance)};
    int start = 0;
    for (int k = 0; k < o.n_contours; ++k) {
        int end = o.contours[k];
        if (end < start || end >= o.n_points) return {};
        std::vector<outline_point> contour;
        for (int i = start; i <= end; ++i) {
            int tag = FT_CURVE_TAG(o.tags[i]);
            if (tag == FT_CURVE_TAG_CUBIC) return {};
            contour.push_back({scale(o.points[i].x) + shift_64, scale(o.points[i].y), tag == FT_CURVE_TAG_ON});
        }
        g.contours.push_back(std::move(contour));
        start = end + 1;
    }
    return g;
}

int64_t truetype_face::line_height() const { return scale(ft_->face->height); }

int64_t truetype_face::kerning(char32_t left, char32_t right) const {
    FT_Face face = ft_->face;
    FT_UInt l = FT_Get_Char_Index(face, left), r = FT_Get_Char_Index(face, right);
    return scale(kern_.value(uint16_t(l), uint16_t(r)));
}

}  // namespace text
