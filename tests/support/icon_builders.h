// icon_builders.h — small icon files made in code for the icon tests, the
// benchmarks and the fuzz seeds: DIB images, .ico files, and PE and NE
// files with icon group resources. Every image is one colour, with the
// top-left pixel transparent, so a test can tell which image was chosen.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace iconfile {

struct Image {
    int w = 32;
    int h = 32;
    int bits = 8;
    uint32_t rgb = 0;  // 0xRRGGBB
    bool alpha = false;  // 32 bits: real alpha (top-left 0, others 255)
};

inline void put16(std::string& s, size_t at, uint32_t v) {
    s[at] = char(v & 0xFF);
    s[at + 1] = char((v >> 8) & 0xFF);
}
inline void put32(std::string& s, size_t at, uint32_t v) {
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}
inline void add16(std::string& s, uint32_t v) {
    s.append(2, '\0');
    put16(s, s.size() - 2, v);
}
inline void add32(std::string& s, uint32_t v) {
    s.append(4, '\0');
    put32(s, s.size() - 4, v);
}

// A DIB as .ico files and RT_ICON resources hold it: header, palette, XOR
// rows and AND rows, bottom-up.
inline std::string dib(const Image& im) {
    std::string s;
    add32(s, 40);
    add32(s, uint32_t(im.w));
    add32(s, uint32_t(im.h * 2));
    add16(s, 1);
    add16(s, uint32_t(im.bits));
    for (int i = 0; i < 6; ++i) add32(s, 0);
    uint8_t r = uint8_t(im.rgb >> 16), g = uint8_t(im.rgb >> 8), b = uint8_t(im.rgb);
    if (im.bits <= 8) {
        for (int i = 0; i < (1 << im.bits); ++i) {
            bool c = i == 1;
            s += char(c ? b : 0);
            s += char(c ? g : 0);
            s += char(c ? r : 0);
            s += '\0';
        }
    }
    size_t xorStride = ((size_t(im.w) * size_t(im.bits) + 31) / 32) * 4;
    size_t andStride = ((size_t(im.w) + 31) / 32) * 4;
    for (int y = im.h - 1; y >= 0; --y) {
        std::string row(xorStride, '\0');
        for (int x = 0; x < im.w; ++x) {
            if (im.bits <= 8) {
                size_t bit = size_t(x) * size_t(im.bits);
                row[bit / 8] = char(uint8_t(row[bit / 8]) | (1 << (8 - im.bits - bit % 8)));
            } else {
                size_t at = size_t(x) * size_t(im.bits / 8);
                row[at] = char(b);
                row[at + 1] = char(g);
                row[at + 2] = char(r);
                if (im.bits == 32) row[at + 3] = char(im.alpha && !(x == 0 && y == 0) ? 255 : 0);
            }
        }
        s += row;
    }
    for (int y = im.h - 1; y >= 0; --y) {
        std::string row(andStride, '\0');
        if (y == 0) row[0] = char(0x80);
        s += row;
    }
    return s;
}

// The header an .ico file and a group directory share: reserved, type 1, count.
inline std::string directory_header(size_t count) {
    std::string s;
    add16(s, 0);
    add16(s, 1);
    add16(s, uint32_t(count));
    return s;
}

// The first 12 bytes of a directory entry, the same in both; what follows is
// the image's offset (.ico) or its resource id (group).
inline void directory_entry(std::string& s, const Image& im, size_t bytes) {
    s += char(im.w & 0xFF);
    s += char(im.h & 0xFF);
    s += char(0);
    s += char(0);
    add16(s, 1);
    add16(s, uint32_t(im.bits));
    add32(s, uint32_t(bytes));
}

inline std::string ico(const std::vector<Image>& images) {
    std::string s = directory_header(images.size());
    std::vector<std::string> data;
    for (const Image& im : images) data.push_back(dib(im));
    size_t at = 6 + 16 * images.size();
    for (size_t i = 0; i < images.size(); ++i) {
        directory_entry(s, images[i], data[i].size());
        add32(s, uint32_t(at));
        at += data[i].size();
    }
    for (const std::string& d : data) s += d;
    return s;
}

// A group directory: the .ico header with 14-byte entries naming icon ids.
inline std::string group(const std::vector<Image>& images, const std::vector<std::string>& data,
                         uint32_t firstId) {
    std::string s = directory_header(images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        directory_entry(s, images[i], data[i].size());
        add16(s, uint32_t(firstId + i));
    }
    return s;
}

inline std::string mz_stub(uint32_t lfanew) {
    std::string s(lfanew, '\0');
    s[0] = 'M';
    s[1] = 'Z';
    put32(s, 0x3C, lfanew);
    return s;
}

// A PE32 file with one .rsrc section holding the icon groups (ids 1..n) and
// their images (ids from 1, in group order). With no groups there is no
// resource directory at all.
inline std::string pe(const std::vector<std::vector<Image>>& groups) {
    constexpr uint32_t kRva = 0x1000, kRaw = 0x200;
    std::vector<std::string> images, groupData;
    uint32_t id = 1;
    for (const auto& g : groups) {
        std::vector<std::string> data;
        for (const Image& im : g) data.push_back(dib(im));
        groupData.push_back(group(g, data, id));
        id += uint32_t(g.size());
        images.insert(images.end(), data.begin(), data.end());
    }
    // Resource section layout: root, two type directories, one language
    // directory per resource, data entries, then the data.
    std::string r;
    auto dir = [&](uint32_t count) {
        size_t at = r.size();
        r.append(16 + 8 * count, '\0');
        put16(r, at + 14, count);
        return at;
    };
    size_t nRes = images.size() + groupData.size();
    size_t root = dir(2);
    size_t iconDir = dir(uint32_t(images.size()));
    size_t groupDir = dir(uint32_t(groupData.size()));
    std::vector<size_t> langDirs, dataEntries;
    for (size_t i = 0; i < nRes; ++i) langDirs.push_back(dir(1));
    for (size_t i = 0; i < nRes; ++i) {
        dataEntries.push_back(r.size());
        r.append(16, '\0');
    }
    put32(r, root + 16, 3);
    put32(r, root + 20, 0x80000000u | uint32_t(iconDir));
    put32(r, root + 24, 14);
    put32(r, root + 28, 0x80000000u | uint32_t(groupDir));
    for (size_t i = 0; i < nRes; ++i) {
        bool isIcon = i < images.size();
        size_t d = isIcon ? iconDir : groupDir;
        size_t k = isIcon ? i : i - images.size();
        put32(r, d + 16 + 8 * k, uint32_t(k + 1));
        put32(r, d + 16 + 8 * k + 4, 0x80000000u | uint32_t(langDirs[i]));
        put32(r, langDirs[i] + 16, 0x411);
        put32(r, langDirs[i] + 20, uint32_t(dataEntries[i]));
        const std::string& blob = isIcon ? images[i] : groupData[k];
        put32(r, dataEntries[i], kRva + uint32_t(r.size()));
        put32(r, dataEntries[i] + 4, uint32_t(blob.size()));
        r += blob;
    }
    std::string s = mz_stub(0x40);
    s += std::string("PE\0\0", 4);
    add16(s, 0x14C);  // i386
    add16(s, 1);      // sections
    add32(s, 0);
    add32(s, 0);
    add32(s, 0);
    add16(s, 224);  // optional header size
    add16(s, 0x0102);
    size_t opt = s.size();
    s.append(224, '\0');
    put16(s, opt, 0x10B);
    put32(s, opt + 92, 16);
    if (!groups.empty()) {
        put32(s, opt + 96 + 2 * 8, kRva);
        put32(s, opt + 96 + 2 * 8 + 4, uint32_t(r.size()));
    }
    std::string sec(40, '\0');
    sec.replace(0, 5, ".rsrc");
    put32(sec, 8, uint32_t(r.size()));
    put32(sec, 12, kRva);
    put32(sec, 16, uint32_t(r.size()));
    put32(sec, 20, kRaw);
    s += sec;
    s.resize(kRaw, '\0');
    return s + r;
}

// An NE file whose resource table (alignment shift 4) lists the images
// (RT_ICON, ids from 1) and the groups (RT_GROUP_ICON, ids 1..n).
inline std::string ne(const std::vector<std::vector<Image>>& groups) {
    constexpr uint32_t kShift = 4, kNe = 0x40, kTable = 0x80;
    std::vector<std::string> images, groupData;
    uint32_t id = 1;
    for (const auto& g : groups) {
        std::vector<std::string> data;
        for (const Image& im : g) data.push_back(dib(im));
        groupData.push_back(group(g, data, id));
        id += uint32_t(g.size());
        images.insert(images.end(), data.begin(), data.end());
    }
    std::string s = mz_stub(kNe);
    s.resize(kTable, '\0');
    s[kNe] = 'N';
    s[kNe + 1] = 'E';
    size_t tableSize = 2 + (8 + 12 * images.size()) + (8 + 12 * groupData.size()) + 2;
    put16(s, kNe + 0x24, kTable - kNe);
    put16(s, kNe + 0x26, uint32_t(kTable - kNe + tableSize));
    std::string t;
    add16(t, kShift);
    size_t dataAt = (kTable + tableSize + 15) & ~size_t(15);
    std::string blobs;
    auto type = [&](uint32_t typeId, const std::vector<std::string>& list) {
        add16(t, typeId);
        add16(t, uint32_t(list.size()));
        add32(t, 0);
        for (size_t i = 0; i < list.size(); ++i) {
            size_t off = dataAt + blobs.size();
            size_t len = (list[i].size() + 15) & ~size_t(15);
            add16(t, uint32_t(off >> kShift));
            add16(t, uint32_t(len >> kShift));
            add16(t, 0x30);
            add16(t, 0x8000u | uint32_t(i + 1));
            add32(t, 0);
            blobs += list[i];
            blobs.resize(blobs.size() + (len - list[i].size()), '\0');
        }
    };
    type(0x8003, images);
    type(0x800E, groupData);
    add16(t, 0);
    s += t;
    s.resize(dataAt, '\0');
    return s + blobs;
}

}  // namespace iconfile
