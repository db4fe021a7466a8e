/*
 * Walks two graphs in step from their roots and stops at the first mismatch, naming it by a path
 * such as root.items[2]. One method compares a pair of objects and hands each member or element
 * value to the other, which comes back to the first for references; the index map they share ends
 * the recursion on cycles. Separately, there is a whole-file reader and a byte builder whose
 * chained calls append in call order.
 */
#pragma once
// Helpers for the graph tests: structural equality of two graphs (indices may differ, sharing and
// cycles must match) and a small builder of raw stream bytes.

#include "nrbf/Graph.h"
#include "nrbf/Records.h"

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>

namespace nftest {

class GraphMatcher {
public:
    GraphMatcher(const nrbf::Graph& a, const nrbf::Graph& b) : a_(a), b_(b) {}

    // Empty when equal, else the path of the first difference.
    std::string compare() { return objects(a_.root, b_.root, "root"); }

private:
    std::string objects(std::size_t ia, std::size_t ib, const std::string& path) {
        auto seen = map_.find(ia);
        if (seen != map_.end())
            return seen->second == ib ? "" : path + ": sharing differs";
        // Recorded before the contents are visited: if object 0 refers to itself and was paired
        // with 3, the inner visit finds 0 -> 3 and returns instead of recursing forever.
        map_[ia] = ib;
        const auto& oa = a_.objects.at(ia);
        const auto& ob = b_.objects.at(ib);
        // The later branches look only at which kind oa is and then dereference the same kind from
        // ob, so this check has to come first.
        if (oa.body.index() != ob.body.index())
            return path + ": kinds differ";
        if (auto* s = oa.string())
            return s->value == ob.string()->value ? "" : path + ": strings differ";
        if (auto* c = oa.object()) {
            auto* d = ob.object();
            if (c->name != d->name || c->library != d->library)
                return path + ": class " + d->name + " instead of " + c->name;
            if (c->valueType != d->valueType)
                return path + ": value-type flag differs";
            if (c->members.size() != d->members.size())
                return path + ": member count differs";
            for (std::size_t i = 0; i < c->members.size(); ++i) {
                const auto& ma = c->members[i];
                const auto& mb = d->members[i];
                if (ma.name != mb.name)
                    return path + ": member " + mb.name + " instead of " + ma.name;
                if (!(ma.type == mb.type))
                    return path + "." + ma.name + ": type differs";
                auto r = values(ma.value, mb.value, path + "." + ma.name);
                if (!r.empty())
                    return r;
            }
            return "";
        }
        auto* x = oa.array();
        auto* y = ob.array();
        if (x->kind != y->kind || x->lengths != y->lengths || x->lowerBounds != y->lowerBounds ||
            !(x->element == y->element))
            return path + ": array shape differs";
        for (std::size_t i = 0; i < x->elements.size(); ++i) {
            auto r = values(x->elements[i], y->elements[i], path + "[" + std::to_string(i) + "]");
            if (!r.empty())
                return r;
        }
        return "";
    }

    std::string values(const nrbf::Value& a, const nrbf::Value& b, const std::string& path) {
        if (a.index() != b.index())
            return path + ": value kinds differ";
        if (auto* p = std::get_if<nrbf::Primitive>(&a))
            return *p == std::get<nrbf::Primitive>(b) ? "" : path + ": values differ";
        if (auto* r = std::get_if<nrbf::Ref>(&a))
            return objects(r->index, std::get<nrbf::Ref>(b).index, path);
        // Any other kind carries nothing compared here, so matching kinds are enough.
        return "";
    }

    // Held by reference, so both graphs must outlive the matcher.
    const nrbf::Graph& a_;
    const nrbf::Graph& b_;
    // Index in a_ to the index in b_ it was first paired with. Entries last as long as the
    // matcher, so use a fresh one for each comparison.
    std::map<std::size_t, std::size_t> map_;
};

// A file that cannot be opened gives an empty string, the same as an empty file.
inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Raw stream bytes, for arrangements our writer never makes.
class Bytes {
public:
    Bytes& rec(nrbf::RecordType r) { return u8(static_cast<std::uint8_t>(r)); }
    Bytes& u8(std::uint8_t v) {
        s_.push_back(static_cast<char>(v));
        return *this;
    }
    // Lowest byte first: 1 becomes 01 00 00 00 and -1 becomes FF FF FF FF.
    Bytes& i32(std::int32_t v) {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<std::uint8_t>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
        return *this;
    }
    // The length is a single byte, which agrees with the format's variable-length prefix up to
    // 127; from 128 the top bit would announce another length byte.
    Bytes& str(const std::string& v) {
        u8(static_cast<std::uint8_t>(v.size())); // short strings only
        s_ += v;
        return *this;
    }
    // Root id, then header id -1, then major version 1 and minor version 0.
    Bytes& header(std::int32_t root = 1) {
        return rec(nrbf::RecordType::SerializedStreamHeader).i32(root).i32(-1).i32(1).i32(0);
    }
    Bytes& library(std::int32_t id, const std::string& name) {
        return rec(nrbf::RecordType::BinaryLibrary).i32(id).str(name);
    }
    Bytes& end() { return rec(nrbf::RecordType::MessageEnd); }
    std::size_t size() const { return s_.size(); }
    const std::string& str() const { return s_; }

private:
    std::string s_;
};

} // namespace nftest
