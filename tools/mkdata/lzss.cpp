/*
 * Packs bytes by a greedy search for earlier matches, then reshapes the item list to fill groups
 * of eight, and unpacks such streams with bounds checks. The encoder first parses the data into
 * literals and back references, then splits references or adds zero literals, and last writes the
 * groups. Empty input gives just the four-byte header.
 */
#include "tools/mkdata/lzss.h"

#include <vector>

namespace {

struct Item {
    int back;   // 0 for a literal
    int length; // 1 for a literal
};

constexpr int WINDOW = 4096, MIN_MATCH = 3, MAX_MATCH = 18, MAX_CHAIN = 256;

std::vector<Item> parse(const Bytes& data) {
    std::vector<Item> items;
    const int n = (int)data.size();
    // head holds the latest position for each hash and prev the one before it with the same hash,
    // so a chain runs from near to far and can stop at the first position outside the window.
    std::vector<int> head(1 << 15, -1), prev((size_t)n, -1);
    auto hash = [&](int i) {
        return ((data[i] << 10) ^ (data[i + 1] << 5) ^ data[i + 2]) & 0x7FFF;
    };
    auto insert = [&](int i) {
        if (i + MIN_MATCH > n) return;
        int h = hash(i);
        prev[i] = head[h];
        head[h] = i;
    };
    for (int i = 0; i < n;) {
        int best = 0, best_back = 0;
        if (i + MIN_MATCH <= n) {
            int chain = 0;
            for (int j = head[hash(i)]; j >= 0 && i - j <= WINDOW && chain < MAX_CHAIN;
                 j = prev[j], chain++) {
                int len = 0;
                // The match may run past i into bytes it produces itself; this works because the
                // decoder copies one byte at a time.
                while (len < MAX_MATCH && i + len < n && data[j + len] == data[i + len])
                    len++;
                if (len > best) {
                    best = len;
                    best_back = i - j;
                }
            }
        }
        // A run of one byte also matches one back even before its first repeat is hashed.
        if (i > 0) {
            int len = 0;
            while (len < MAX_MATCH && i + len < n && data[i - 1] == data[i + len])
                len++;
            if (len > best) {
                best = len;
                best_back = 1;
            }
        }
        int step = best >= MIN_MATCH ? best : 1;
        items.push_back(best >= MIN_MATCH ? Item{best_back, best} : Item{0, 1});
        // Positions inside a match are hashed too, so later matches can start there.
        for (int k = 0; k < step; k++)
            insert(i + k);
        i += step;
    }
    return items;
}

} // namespace

Bytes Lzss_Encode(const Bytes& data) {
    std::vector<Item> items = parse(data);
    // Whole groups: add items by splitting references, from the end backwards.
    auto missing = [&] { return (8 - items.size() % 8) % 8; };
    // Each split adds one item and leaves the output unchanged: a reference of length 6 becomes a
    // literal and a reference of 5 at the same distance. Passes repeat until the last group is
    // full or no reference is longer than 3.
    for (bool split = true; missing() && split;) {
        split = false;
        // A reference of 4 or more gives a literal and a reference one shorter.
        for (size_t i = items.size(); i-- > 0 && missing();)
            if (items[i].back && items[i].length > MIN_MATCH) {
                items.insert(items.begin() + (long)i, Item{0, 1});
                items[i + 1].length--;
                split = true;
            }
    }
    // Three literals replace a reference of 3, which adds two items, so at least two must be
    // missing.
    for (size_t i = items.size(); i-- > 0 && missing() >= 2;) {
        if (items[i].back && items[i].length == MIN_MATCH) {
            items[i] = Item{0, 1};
            items.insert(items.begin() + (long)i, 2, Item{0, 1});
        }
    }
    size_t padding = missing();
    for (size_t i = 0; i < padding; i++)
        items.push_back(Item{0, 1});
    Bytes out;
    // The padding literals decode to real zero bytes, so the size has to count them.
    Put_U32(out, (uint32_t)(data.size() + padding));
    size_t pos = 0;
    for (size_t g = 0; g < items.size(); g += 8) {
        size_t flag_at = out.size();
        Put_U8(out, 0);
        for (size_t k = 0; k < 8; k++) {
            const Item& it = items[g + k];
            if (!it.back) {
                out[flag_at] |= (uint8_t)(1 << k);
                Put_U8(out, pos < data.size() ? data[pos] : 0);
            } else {
                // The offset is 4096 less the distance, and distance 4096 wraps to 0. One back
                // with length 5 gives offset 0xFFF and the bytes FF F2.
                int offset = (WINDOW - it.back) & 0xFFF;
                Put_U8(out, offset & 0xFF);
                Put_U8(out, (offset >> 4 & 0xF0) | (it.length - MIN_MATCH));
            }
            pos += (size_t)it.length;
        }
    }
    return out;
}

std::string Lzss_Decode(const Bytes& s, Bytes* out) {
    if (s.size() < 4) return "stream shorter than its header";
    size_t size = Get_U32(s, 0), at = 4;
    out->clear();
    while (out->size() < size) {
        if (at >= s.size()) return "stream runs past its input";
        uint8_t flags = s[at++];
        // All eight items of a group are decoded even once the size is reached, so a surplus item
        // is an error.
        for (int k = 0; k < 8; k++) {
            if (flags >> k & 1) {
                if (at >= s.size()) return "stream runs past its input";
                if (out->size() >= size) return "stream writes past its output";
                out->push_back(s[at++]);
                continue;
            }
            if (at + 2 > s.size()) return "stream runs past its input";
            size_t offset = s[at] | (s[at + 1] & 0xF0) << 4, length = (s[at + 1] & 0x0F) + 3;
            at += 2;
            size_t back = 4096 - offset;
            if (back > out->size()) return "stream reaches before its start";
            if (out->size() + length > size) return "stream writes past its output";
            // The output grows with each push, so the source moves along at a fixed distance and
            // can repeat fresh bytes.
            for (size_t i = 0; i < length; i++)
                out->push_back((*out)[out->size() - back]);
        }
    }
    if (at != s.size()) return "stream continues past its size";
    return "";
}
