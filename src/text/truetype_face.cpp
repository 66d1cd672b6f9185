#include "text/truetype_face.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

namespace text {

// The library, the face and the open file it reads from, released in that order.
// FreeType allocates through `memory`, which notes any allocation it could not have, and
// reads through `stream`, which notes any read the file failed: FreeType carries on without
// a part whose memory or bytes failed (a driver, a character map, a glyph's advance), and
// what then fails, if anything does, names another cause.
struct truetype_face::freetype {
    int fd = -1;
    bool out_of_memory = false;
    std::string read_error;  // the first read's failure
    FT_MemoryRec_ memory{this, allocate, release, reallocate};
    FT_StreamRec_ stream{};
    FT_Library library = nullptr;
    FT_Face face = nullptr;

    ~freetype() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_Library(library);
        if (fd >= 0) close(fd);
    }

    // False with `reason` set when the file is not a font this face can use.
    bool open(size_t size, std::string& reason);

    static void* noted(FT_Memory m, void* block) {
        if (!block) static_cast<freetype*>(m->user)->out_of_memory = true;
        return block;
    }
    static void* allocate(FT_Memory m, long size) { return noted(m, std::malloc(size_t(size))); }
    static void* reallocate(FT_Memory m, long, long size, void* block) {
        return noted(m, std::realloc(block, size_t(size)));
    }
    static void release(FT_Memory, void* block) { std::free(block); }
    static unsigned long read(FT_Stream s, unsigned long offset, unsigned char* buffer, unsigned long count);
};

// FreeType's read of `count` bytes at `offset`, or with a count of 0 its seek, which fails
// (non-zero) past the end. The bytes past the size the file had when opened are missing by
// the font's own fault, its offsets pointing out of it: the read comes back short as from
// memory, and FreeType takes the font as damaged. A read within that size that fails or
// finds the file shorter is the file's fault, and is noted.
unsigned long truetype_face::freetype::read(FT_Stream s, unsigned long offset, unsigned char* buffer,
                                            unsigned long count) {
    if (count == 0) return offset > s->size;
    if (offset >= s->size) return 0;
    auto& ft = *static_cast<freetype*>(s->descriptor.pointer);
    count = std::min(count, s->size - offset);
    unsigned long got = 0;
    while (got < count) {
        ssize_t n = pread(ft.fd, buffer + got, count - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (ft.read_error.empty()) ft.read_error = n < 0 ? std::strerror(errno) : "file shrank while being read";
            break;
        }
        got += size_t(n);
    }
    return got;
}

namespace {

// No label font comes near this; anything larger is refused before it is read.
constexpr off_t largest_font = off_t(64) << 20;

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
bool open_file(const std::string& path, int& fd, size_t& size, std::string& reason) {
    fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        reason = std::strerror(errno);
        return false;
    }
    reason = unusable(st);
    size = size_t(st.st_size);
    return reason.empty();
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

truetype_face::truetype_face(std::unique_ptr<freetype> ft, std::string path) : ft_(std::move(ft)), path_(std::move(path)) {}
truetype_face::~truetype_face() = default;

bool truetype_face::freetype::open(size_t size, std::string& reason) {
    stream.size = size;
    stream.descriptor.pointer = this;
    stream.read = read;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &stream;
    FT_Error e = FT_New_Library(&memory, &library);
    if (!e) {
        FT_Add_Default_Modules(library);
        FT_Set_Default_Properties(library);
        e = FT_Open_Face(library, &args, 0, &face);
    }
    if (!read_error.empty()) {
        reason = read_error;
        return false;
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

namespace {

// A font too big for the memory left, when it is opened or while its glyphs are read, is one
// the labels do without.
io::status out_of_memory(const std::string& path) { return io::status::failure(io::kind::memory, "out of memory", path); }

}  // namespace

loaded_face load_font_face(const std::string& path, double points) {
    std::string reason;
    try {
        auto ft = std::make_unique<truetype_face::freetype>();
        size_t size = 0;
        if (!open_file(path, ft->fd, size, reason)) return {nullptr, io::status::failure(reason, path)};
        bool usable = ft->open(size, reason);
        if (ft->out_of_memory) throw std::bad_alloc();
        if (!usable) return {nullptr, io::status::failure(reason, path)};
        auto kern = table_bytes(ft->face, TTAG_kern);
        if (ft->out_of_memory) throw std::bad_alloc();
        if (!ft->read_error.empty()) return {nullptr, io::status::failure(ft->read_error, path)};
        FT_UShort units_per_em = ft->face->units_per_EM;
        std::unique_ptr<truetype_face> face(new truetype_face(std::move(ft), path));
        face->kern_ = kern_table(kern);
        face->em_64_ = std::llround(points * 64);
        face->units_per_em_ = units_per_em;
        return {std::move(face), {}};
    } catch (const std::bad_alloc&) {
        return {nullptr, out_of_memory(path)};
    }
}

int64_t truetype_face::scale(int64_t v) const {
    int64_t n = (v < 0 ? -v : v) * em_64_;
    int64_t q = (2 * n + units_per_em_) / (2 * units_per_em_);
    return v < 0 ? -q : q;
}

std::optional<glyph> truetype_face::glyph_of(char32_t c, int64_t shift_64) const {
    auto at = glyphs_.find(c);
    if (at == glyphs_.end()) at = glyphs_.emplace(c, read_glyph(c)).first;
    if (!at->second) return {};
    glyph g = *at->second;
    for (auto& contour : g.contours) {
        for (outline_point& p : contour) p.x += shift_64;
    }
    return g;
}

std::optional<glyph> truetype_face::read_glyph(char32_t c) const {
    FT_Face face = ft_->face;
    FT_UInt index = FT_Get_Char_Index(face, c);
    FT_Error e = FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
    // Skipping the glyph, or taking it with a part missing, would make a wrong sheet pass
    // for a good one: the face fails, as it fails to open.
    if (ft_->out_of_memory || e == FT_Err_Out_Of_Memory) {
        status_.fail(out_of_memory(path_));
        return {};
    }
    if (!ft_->read_error.empty()) {
        status_.fail(ft_->read_error);
        status_.about(path_);
        return {};
    }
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
            contour.push_back({scale(o.points[i].x), scale(o.points[i].y), tag == FT_CURVE_TAG_ON});
        }
        g.contours.push_back(std::move(contour));
        start = end + 1;
    }
    return g;
}

unsigned truetype_face::glyph_index(char32_t c) const { return FT_Get_Char_Index(ft_->face, c); }

int64_t truetype_face::line_height() const { return scale(ft_->face->height); }

int64_t truetype_face::kerning(char32_t left, char32_t right) const {
    FT_Face face = ft_->face;
    FT_UInt l = FT_Get_Char_Index(face, left), r = FT_Get_Char_Index(face, right);
    return scale(kern_.value(uint16_t(l), uint16_t(r)));
}

}  // namespace text
