#pragma once
// Save members: every save record declares the members its file carries once, in file order, as
// the table its static SaveMembers() returns, one (name as carried, data member) pair each. The
// file's object graph (SaveArchive) and the save tool's JSON (SaveJson) both walk that table, so a
// member is added, renamed or moved in one place. The member's C++ type says how it is carried:
//
//   int32_t                      Int32
//   bool                         Boolean
//   std::optional<std::string>   text, or null while absent
//   ActiveType                   the enumeration as a value object with the single member value__
//   std::shared_ptr<List<T>>     the generic list of T, T being another save record
//
// Walking sets and reads the data members directly: no setter runs, so a loaded record holds
// exactly what its file (or its JSON) holds.

#include "game/data/List.h"

#include <cstddef>
#include <memory>
#include <new>
#include <string_view>
#include <tuple>
#include <type_traits>

namespace nightfold {

template <class Record, class M> struct SaveMember {
    std::string_view name;
    M Record::*member;
};

template <class Record, class M>
constexpr SaveMember<Record, M> SaveField(std::string_view name, M Record::*m) {
    return {name, m};
}

// f(name, data member) for each member of the record's table, in file order. The member is const
// when the record is.
template <class Record, class F> void ForEachSaveMember(Record& record, F&& f) {
    std::apply([&](const auto&... m) { (f(m.name, record.*(m.member)), ...); },
               std::remove_const_t<Record>::SaveMembers());
}

// Whether M is a list member, and of what.
template <class M> struct SaveListOf { static constexpr bool value = false; };
template <class T> struct SaveListOf<std::shared_ptr<List<T>>> {
    static constexpr bool value = true;
    using Entry = T;
};

// The memory of a loaded record with its count. A file's records are made and dropped a thousand at
// a time (the loading screen reads the saves every frame), so the blocks of those dropped are kept
// for the next load: per thread, per size up to 128 bytes, at most 4 096 of each size. The lists
// are plain thread-local data without a destructor, so a record dropped while the program exits
// still finds them. (A sanitizer build does not keep blocks, so a record used after it was dropped
// is still caught.)
void* TakeRecordBlock(std::size_t bytes);
void GiveBackRecordBlock(void* block, std::size_t bytes);

// A blank record to load into. The list entries keep their plain constructors private (the game
// builds them through the constructors that apply the setters' rules); loading may use them.
struct SaveRecordAccess {
    // One allocation for the record and its count, like std::make_shared, which cannot reach the
    // private constructors; this allocator can, being a member of the befriended class.
    template <class T> static std::shared_ptr<T> Blank() { return std::allocate_shared<T>(Allocator<T>()); }

    template <class U> struct Allocator {
        using value_type = U;
        Allocator() = default;
        template <class V> Allocator(const Allocator<V>&) {}
        U* allocate(std::size_t n) {
            static_assert(alignof(U) <= alignof(std::max_align_t));
            if (n > std::size_t(-1) / sizeof(U))
                throw std::bad_array_new_length();
            return static_cast<U*>(TakeRecordBlock(n * sizeof(U)));
        }
        void deallocate(U* p, std::size_t n) { GiveBackRecordBlock(p, n * sizeof(U)); }
        template <class V> void construct(V* p) { ::new (static_cast<void*>(p)) V(); }
        template <class V> void destroy(V* p) { p->~V(); }
        template <class V> bool operator==(const Allocator<V>&) const { return true; }
    };
};

} // namespace nightfold
