/*
 * Follows startxref to the classic cross-reference table, matches each in-use entry with the
 * object header at its offset, and gathers bodies, streams and trailer into one document. Streams
 * take two passes, first copied through to the end of the file and then cut, because their length
 * may sit in another object. A failed check sets the error text and returns what was gathered up
 * to then; success leaves that text untouched, so callers pass it in empty and test it afterwards.
 * Dictionary values are found by plain text search, which the reader also uses for its own Length
 * and Size.
 */
#include "pdf_check.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace pdf_check {

namespace {

std::string text_of(const bytes& b, size_t from, size_t to) {
    return std::string(reinterpret_cast<const char*>(b.data()) + from, to - from);
}

size_t find(const bytes& b, const std::string& what, size_t from) {
    auto it = std::search(b.begin() + long(from), b.end(), what.begin(), what.end());
    return it == b.end() ? std::string::npos : size_t(it - b.begin());
}

// Takes the last match, because the bytes sought may also occur earlier, for instance inside
// stream data.
size_t rfind(const bytes& b, const std::string& what) {
    auto it = std::find_end(b.begin(), b.end(), what.begin(), what.end());
    return it == b.end() ? std::string::npos : size_t(it - b.begin());
}

// The end of a value that starts at `at`: balanced << >> and [ ], else the next delimiter.
size_t value_end(const std::string& s, size_t at) {
    if (s.compare(at, 2, "<<") == 0 || s[at] == '[') {
        int depth = 0;
        for (size_t i = at; i < s.size(); ++i) {
            // Both bracket kinds share one depth. A nested >> lowers it within the next condition
            // even though that branch is not taken, and the last branch then steps over its second
            // character: "<< /D << >> >>" counts 1, 2, 1, 0.
            if (s.compare(i, 2, "<<") == 0) ++depth, ++i;
            else if (s.compare(i, 2, ">>") == 0 && --depth == 0) return i + 2;
            else if (s[i] == '[') ++depth;
            else if (s[i] == ']' && --depth == 0) return i + 1;
            else if (s.compare(i, 2, ">>") == 0) ++i;
        }
        return s.size();
    }
    if (s[at] == '(') {
        // Balanced parentheses, each backslash escaping the character after it.
        int depth = 0;
        for (size_t i = at; i < s.size(); ++i) {
            if (s[i] == '\\') ++i;
            else if (s[i] == '(') ++depth;
            else if (s[i] == ')' && --depth == 0) return i + 1;
        }
        return s.size();
    }
    // Searching from at + 1 keeps a name's own slash from ending it: "/OCG /P" gives "/OCG".
    size_t end = s.find_first_of(" /\n>]", at + 1);
    // A reference "N 0 R" is one value.
    if (end != std::string::npos && s.compare(end, 4, " 0 R") == 0) return end + 4;
    return end == std::string::npos ? s.size() : end;
}

}  // namespace

std::string value_of(const std::string& dict, const std::string& key) {
    // The trailing space stops Length from matching "/Length1 ". The first match wins, at whatever
    // depth it lies.
    std::string pattern = "/" + key + " ";
    size_t at = dict.find(pattern);
    if (at == std::string::npos) return "";
    at += pattern.size();
    return dict.substr(at, value_end(dict, at) - at);
}

// Parsing stops at the first non-digit, so "12 0 R" gives 12 and the text may run on past the
// reference.
int referenced(const std::string& reference) { return std::atoi(reference.c_str()); }

document read(const bytes& file, std::string& error) {
    document doc;
    size_t startxref = rfind(file, "startxref\n");
    if (text_of(file, 0, 5) != "%PDF-" || startxref == std::string::npos) return error = "no header or startxref", doc;
    size_t xref = std::strtoull(text_of(file, startxref + 10, std::min(file.size(), startxref + 40)).c_str(), nullptr, 10);
    if (xref >= file.size() || text_of(file, xref, xref + 5) != "xref\n") return error = "startxref misses the table", doc;
    size_t line = xref + 5, eol = find(file, "\n", line);
    // These defaults make an unreadable subsection line fail the check below.
    int first = -1, count = 0;
    std::sscanf(text_of(file, line, eol).c_str(), "%d %d", &first, &count);
    size_t entries = eol + 1;
    // One section from object 0, which heads the list of free objects.
    if (first != 0 || count < 1) return error = "table does not start at object 0", doc;
    // Entries have a fixed width of 20 bytes, so entry i is found by multiplication: ten offset
    // digits, a space, five generation digits, a space, the type at index 17 and a two-byte line
    // end.
    if (entries + 20 * size_t(count) > file.size()) return error = "table runs past the end", doc;
    if (text_of(file, entries, entries + 18) != "0000000000 65535 f") return error = "object 0 is not free", doc;
    for (int i = 0; i < count; ++i) {
        std::string entry = text_of(file, entries + 20 * size_t(i), entries + 20 * size_t(i) + 20);
        if (entry.size() != 20 || entry[18] != '\r' && entry[18] != ' ') return error = "bad table entry", doc;
        // Free entries leave no key in the map, so object numbers may have gaps.
        if (entry[17] != 'n') continue;
        size_t at = std::strtoull(entry.c_str(), nullptr, 10);
        int number = first + i;
        std::string header = std::to_string(number) + " 0 obj\n";
        if (text_of(file, at, std::min(file.size(), at + header.size())) != header) {
            return error = "object " + std::to_string(number) + " is not at its offset", doc;
        }
        size_t body = at + header.size(), end = find(file, "endobj", body), stream = find(file, "stream\n", body);
        object o;
        // A stream keyword beyond this object's endobj belongs to a later object.
        if (stream != std::string::npos && stream < end) {
            o.body = text_of(file, body, stream);
            doc.objects[number] = o;  // the length may be an object read later
            doc.objects[number].stream = bytes(file.begin() + long(stream + 7), file.end());
        } else {
            o.body = text_of(file, body, end);
            doc.objects[number] = o;
        }
    }
    // Cut each stream to its length, now that indirect lengths can be looked up.
    for (auto& [number, o] : doc.objects) {
        if (!o.stream) continue;
        std::string length = value_of(o.body, "Length");
        // For "12 0 R" the length is the number that opens object 12's body.
        size_t n = length.find(" 0 R") != std::string::npos ? std::stoull(doc.objects[referenced(length)].body)
                                                             : std::stoull(length);
        // The stream still holds the rest of the file here, so the bytes after its data can be
        // compared; this must come before the resize.
        if (n > o.stream->size() || text_of(*o.stream, n, std::min(o.stream->size(), n + 10)) != "\nendstream") {
            return error = "stream of object " + std::to_string(number) + " does not end at its length", doc;
        }
        o.stream->resize(n);
    }
    // Starting after the last entry keeps a match in earlier object data from being taken for the
    // trailer.
    size_t trailer = find(file, "trailer\n", entries + 20 * size_t(count));
    if (trailer == std::string::npos) return error = "no trailer", doc;
    doc.trailer = text_of(file, trailer + 8, startxref);
    // /Size counts the table's entries: a reader trusting it looks no further.
    if (value_of(doc.trailer, "Size") != std::to_string(count)) {
        return error = "trailer /Size " + value_of(doc.trailer, "Size") + " for a table of " + std::to_string(count), doc;
    }
    return doc;
}

}  // namespace pdf_check
