/*
 * Keeps timed keys in a sorted set and turns a time into a row of floats. setDimension comes
 * first, because addKey copies that many values; finishKeys follows the last key and fixes the
 * range that wrapTime brings times into. evaluate then looks up the keys on either side of the
 * wrapped time and writes into the shared result buffer, which component reads from as well.
 */
#include "engine/Curve.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace Morvu {

void Curve::setDimension(int32_t count)
{
    dimension = count;
    result.assign(size_t(count), 0.0f);
}

void Curve::addKey(int32_t time, const float* values)
{
    keys.insert(CurveKey{time, std::vector<float>(values, values + dimension)});
}

void Curve::finishKeys()
{
    if (keys.empty())
        return;
    firstKey = keys.begin()->time;
    lastKey = keys.rbegin()->time;
}

const CurveKey& Curve::floorKey(int32_t t) const
{
    auto it = keys.upper_bound(t);
    if (it == keys.begin())
        return *it;
    return *std::prev(it);
}

const CurveKey& Curve::ceilingKey(int32_t t) const
{
    auto it = keys.lower_bound(t);
    if (it == keys.end())
        return *std::prev(it);
    return *it;
}

// Outside the key range: clamp to the nearest end, or repeat with the signed
// remainder, so times below firstKey stay below it (and then get the first
// key's values). With a single key there is nothing to repeat over.
int32_t Curve::wrapTime(int32_t t) const
{
    if (t >= firstKey && t <= lastKey)
        return t;
    if (wrapping == Clamp)
        return t < firstKey ? firstKey : lastKey;
    if (lastKey == firstKey)
        return firstKey;
    // With keys from 10 to 30, time 35 becomes 10 + 25 % 20 = 15, and time 5 stays 10 - 5 = 5. The
    // differences are taken in 64 bits because two 32-bit times can lie further apart than 32 bits
    // hold.
    int64_t length = int64_t(lastKey) - firstKey;
    return int32_t(firstKey + (int64_t(t) - firstKey) % length);
}

const float* Curve::evaluate(int32_t time)
{
    if (keys.empty())
        return result.data();
    int32_t t = wrapTime(time);
    if (interpolation == Step) {
        const auto& a = floorKey(t);
        std::copy(a.values.begin(), a.values.end(), result.begin());
    } else if (interpolation == Linear) {
        const auto& a = floorKey(t);
        const auto& b = ceilingKey(t);
        // Both searches return the same key when t hits one exactly or lies before the first, and
        // span would then be 0.
        if (a.time == b.time) {
            std::copy(a.values.begin(), a.values.end(), result.begin());
        } else {
            float span = float(int64_t(b.time) - a.time);
            float after = float(int64_t(t) - a.time);
            float before = float(int64_t(b.time) - t);
            // Keys at 0 and 10 with values 10 and 20 give 4 * 20 / 10 + 6 * 10 / 10 = 14 at time
            // 4.
            for (int32_t i = 0; i < dimension; ++i)
                result[size_t(i)] = (after * b.values[size_t(i)]) / span + (before * a.values[size_t(i)]) / span;
        }
    }
    return result.data();
}

float Curve::component(int32_t time, int32_t index)
{
    const float* values = evaluate(time);
    if (index < 0 || index >= dimension)
        return 0.0f;
    return values[index];
}

void Curve::setName(const char* text)
{
    std::strncpy(name, text, NameSize - 1);
    name[NameSize - 1] = '\0';
}

} // namespace Morvu
