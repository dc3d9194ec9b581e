/*
 * Gives each Object a slot in one process-wide table on construction and takes it back on
 * destruction, changing the slot's generation both times so that a lookup with an outdated slot
 * and generation pair yields nullptr.
 */
#include "engine/core/Object.h"

namespace tt {
namespace {

struct Slot {
    Object* ptr = nullptr;
    uint32_t gen = 0;
};

struct SlotTable {
    std::vector<Slot> slots{1};  // slot 0 is never used
    std::vector<uint32_t> free;
    size_t live = 0;
};

SlotTable& table() {
    static SlotTable t;
    return t;
}

}  // namespace

Object::Object() {
    auto& t = table();
    if (t.free.empty()) {
        slot_ = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    } else {
        slot_ = t.free.back();
        t.free.pop_back();
    }
    Slot& s = t.slots[slot_];
    // Generation 0 marks an empty Ref, so a wrap lands on 1. A new slot goes from 0 to 1, its
    // destruction makes it 2, and the next owner gets 3.
    s.gen = s.gen + 1 == 0 ? 1 : s.gen + 1;
    s.ptr = this;
    gen_ = s.gen;
    ++t.live;
}

Object::~Object() {
    auto& t = table();
    Slot& s = t.slots[slot_];
    s.ptr = nullptr;
    ++s.gen;  // every Ref to this object now reads null
    if (s.gen == 0) s.gen = 1;
    t.free.push_back(slot_);
    --t.live;
}

Object* Object::Resolve(uint32_t slot, uint32_t gen) {
    auto& t = table();
    if (slot >= t.slots.size()) return nullptr;
    const Slot& s = t.slots[slot];
    return s.gen == gen ? s.ptr : nullptr;
}

size_t Object::LiveCount() { return table().live; }

}  // namespace tt
