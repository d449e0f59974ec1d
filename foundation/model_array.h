#pragma once

#include "platform/failure.h"

#include <vector>

namespace vxt {

// Bounds of the device model: dongle groups, EC boxes on a dongle's bus, units behind a box.
inline constexpr int GroupCount = 50;
inline constexpr int BoxCount = 16;
inline constexpr int UnitCount = 4;

// An index that lies outside [0, bound) ends the calling procedure.
inline int checkedIndex(int index, int bound)
{
    if (index < 0 || index >= bound)
        throw IndexOutOfRange();
    return index;
}

// Element numbers: the group varies fastest, then the box, then the unit.
inline int groupElement(int group)
{
    return checkedIndex(group, GroupCount);
}

inline int boxElement(int group, int box)
{
    return groupElement(group) + GroupCount * checkedIndex(box, BoxCount);
}

inline int unitElement(int group, int box, int unit)
{
    return boxElement(group, box) + GroupCount * BoxCount * checkedIndex(unit, UnitCount);
}

// The items of one box or unit (sensors, schedules, circuits, outlets, fans) lie side by side
// after their parent's element number: the decoders and the log timer go through a device's
// items one after the other.
inline int itemSlot(int parentElement, int item, int itemCount)
{
    return parentElement * itemCount + checkedIndex(item, itemCount);
}

// Fixed arrays of the model, sized once for the largest configuration. The flat storage is
// open for passes over every element (resets).
template<typename T, int Elements> class FixedModelArray
{
public:
    static constexpr int size() { return Elements; }
    typename std::vector<T>::iterator begin() { return items_.begin(); }
    typename std::vector<T>::iterator end() { return items_.end(); }
    typename std::vector<T>::const_iterator begin() const { return items_.begin(); }
    typename std::vector<T>::const_iterator end() const { return items_.end(); }

protected:
    std::vector<T> items_ = std::vector<T>(Elements);
};

// One element per dongle group.
template<typename T> class GroupArray : public FixedModelArray<T, GroupCount>
{
public:
    T &operator()(int group) { return this->items_[groupElement(group)]; }
    const T &operator()(int group) const { return this->items_[groupElement(group)]; }
};

// One element per EC box.
template<typename T> class BoxArray : public FixedModelArray<T, GroupCount * BoxCount>
{
public:
    T &operator()(int group, int box) { return this->items_[boxElement(group, box)]; }
    const T &operator()(int group, int box) const { return this->items_[boxElement(group, box)]; }
};

// Items of an EC box (sensors, schedules).
template<typename T, int Items>
class BoxItemArray : public FixedModelArray<T, GroupCount * BoxCount * Items>
{
public:
    static constexpr int itemCount() { return Items; }
    T &operator()(int group, int box, int item)
    {
        return this->items_[itemSlot(boxElement(group, box), item, Items)];
    }
    const T &operator()(int group, int box, int item) const
    {
        return this->items_[itemSlot(boxElement(group, box), item, Items)];
    }
};

// One element per PDU or per fan unit.
template<typename T> class UnitArray : public FixedModelArray<T, GroupCount * BoxCount * UnitCount>
{
public:
    T &operator()(int group, int box, int unit)
    {
        return this->items_[unitElement(group, box, unit)];
    }
    const T &operator()(int group, int box, int unit) const
    {
        return this->items_[unitElement(group, box, unit)];
    }
};

// Items of a PDU or fan unit (circuits, outlets, sensors, fans).
template<typename T, int Items>
class UnitItemArray : public FixedModelArray<T, GroupCount * BoxCount * UnitCount * Items>
{
public:
    static constexpr int itemCount() { return Items; }
    T &operator()(int group, int box, int unit, int item)
    {
        return this->items_[itemSlot(unitElement(group, box, unit), item, Items)];
    }
    const T &operator()(int group, int box, int unit, int item) const
    {
        return this->items_[itemSlot(unitElement(group, box, unit), item, Items)];
    }
};

} // namespace vxt
