/*
 * Gives images their places in the texture pages and writes them out as texture files. A negative
 * x marks an image as unplaced; the others are fixed obstacles to the packing. Packing ends with
 * the same check that writing begins with, so badly placed or misshapen images are refused before
 * a file is built. Errors come back as text, empty for success.
 */
#include "tools/mkdata/textures.h"

#include <algorithm>

// Edges that only touch do not overlap: an image 16 wide at column 0 leaves column 16 free.
static bool overlaps(const Texture_Image& a, const Texture_Image& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string Texture_Pack(std::vector<Texture_Image>& images, int first_page, int pages) {
    // Indices are sorted instead of the images, so the caller's order, which is also the order in
    // the files, stays as it was.
    std::vector<size_t> order;
    for (size_t i = 0; i < images.size(); i++)
        if (images[i].x < 0) order.push_back(i);
    // Tallest first keeps the shelves full.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return images[a].h > images[b].h; });
    for (size_t i : order) {
        Texture_Image& img = images[i];
        if (img.w > MK_PAGE_SIDE || img.h > MK_PAGE_SIDE)
            return "texture " + img.name + " is larger than a page";
        bool placed = false;
        // First fit on a grid of 2-texel columns and rows, page by page.
        for (int page = first_page; page < first_page + pages && !placed; page++)
            for (int v = 0; v + img.h <= MK_PAGE_SIDE && !placed; v += 2)
                for (int u = 0; u + img.w <= MK_PAGE_SIDE && !placed; u += 2) {
                    // The trial position is written into the image itself, because overlaps reads
                    // it from there.
                    img.x = u;
                    img.y = page * MK_PAGE_SIDE + v;
                    placed = true;
                    for (const Texture_Image& other : images)
                        if (&other != &img && other.x >= 0 && overlaps(img, other)) {
                            placed = false;
                            // With a neighbour at column 0 that is 64 wide, u becomes 62 and the
                            // loop's step makes it 64.
                            u = other.x + other.w - 2; // the loop steps past it
                            break;
                        }
                }
        if (!placed) {
            // The last trial position must not pass for a real place. Images placed before this
            // one keep theirs.
            img.x = img.y = -1;
            return "texture " + img.name + " does not fit in its pages";
        }
    }
    return Texture_Check(images);
}

std::string Texture_Check(const std::vector<Texture_Image>& images) {
    for (size_t i = 0; i < images.size(); i++) {
        const Texture_Image& a = images[i];
        if (a.w <= 0 || a.h <= 0 || a.w % 2) return "texture " + a.name + " needs an even width";
        if ((size_t)a.w * a.h != a.pixels.size()) return "texture " + a.name + " has wrong pixels";
        if (a.x < 0 || a.y < 0 || a.x + a.w > MK_PAGE_SIDE ||
            a.y + a.h > MK_TEXTURE_PAGES * MK_PAGE_SIDE ||
            a.y / MK_PAGE_SIDE != (a.y + a.h - 1) / MK_PAGE_SIDE)
            return "texture " + a.name + " is not inside one page";
        // Comparing with earlier images only tests each pair once.
        for (size_t j = 0; j < i; j++)
            if (overlaps(a, images[j]))
                return "textures " + images[j].name + " and " + a.name + " overlap";
    }
    return "";
}

std::string Texture_Files(const std::vector<Texture_Image>& images, size_t max_file_bytes,
                          std::vector<Bytes>* files) {
    std::string error = Texture_Check(images);
    if (!error.empty()) return error;
    files->clear();
    Bytes first;
    Put_I32(first, (int32_t)images.size());
    for (const Texture_Image& img : images) {
        Put_I16(first, 0);
        Put_I16(first, img.w);
        Put_I16(first, img.h);
        Put_I16(first, img.x);
        Put_I16(first, img.y);
        Put_I16(first, 0);
        Put_I16(first, 0);
        Put_I16(first, 0);
    }
    files->push_back(first);
    size_t header_bytes = first.size();
    for (const Texture_Image& img : images) {
        size_t size = 4 + img.pixels.size();
        Bytes* file = &files->back();
        // Headers do not count as data, so the first file is not closed before it holds a texture.
        // Two images make 4 + 2 * 16 = 36 header bytes.
        size_t data_bytes = file->size() - (files->size() == 1 ? header_bytes : 0);
        if (data_bytes > 0 && file->size() + size > max_file_bytes) {
            files->push_back(Bytes());
            // The pointer is taken again because push_back can move the files.
            file = &files->back();
        }
        if (file->size() + size > max_file_bytes)
            return "texture " + img.name + " does not fit in a texture file";
        Put_U32(*file, 0); // the prefix the loader skips
        Put_Bytes(*file, img.pixels);
    }
    // On this error, as on the one above, files still holds what was built, so the message must be
    // looked at first.
    if (files->size() > 16) return "more than 16 texture files";
    return "";
}
