#pragma once
// Curves: tables of keys (an integer time with `dimension` float values),
// evaluated at any time by holding or interpolating between keys, repeating or
// clamping outside the key range.
#include <cstdint>
#include <cstdio>
#include <set>
#include <vector>

namespace Morvu {

class FileManager;

// One key of a curve: its time and its `dimension` values. Keys are ordered
// by time alone (ByTime also compares a key with a bare time, for searches).
struct CurveKey {
    int32_t time = 0;
    std::vector<float> values;

    struct ByTime {
        using is_transparent = void;
        bool operator()(const CurveKey& a, const CurveKey& b) const { return a.time < b.time; }
        bool operator()(const CurveKey& a, int32_t t) const { return a.time < t; }
        bool operator()(int32_t t, const CurveKey& b) const { return t < b.time; }
    };
};

class Curve {
public:
    static constexpr int NameSize = 256;
    enum Interpolation : int32_t { Step = 1, Linear = 2 };
    enum Wrapping : int32_t { Repeat = 1, Clamp = 2 };

    // Sets the dimension and sizes the result buffer.
    void setDimension(int32_t count);
    // Copies `dimension` values; a key whose time is already present is
    // dropped (the first key of a given time wins).
    void addKey(int32_t time, const float* values);
    // firstKey and lastKey from the keys; needs at least one key.
    void finishKeys();
    // The values at `time`, in a buffer owned by the curve and overwritten by
    // the next call. Needs at least one key.
    const float* evaluate(int32_t time);
    // One value of evaluate(time); 0 for an index outside the dimension (so
    // for every index of a curve of dimension 0).
    float component(int32_t time, int32_t index);
    // Copies at most 255 characters.
    void setName(const char* text);

    char name[NameSize] = {};
    int32_t dimension = 0;
    int32_t bps = 0;
    int32_t interpolation = Step;
    int32_t wrapping = Repeat;
    int32_t firstKey = 0;
    int32_t lastKey = 0;
    std::vector<float> result;
    std::set<CurveKey, CurveKey::ByTime> keys;

private:
    int32_t wrapTime(int32_t time) const;
    // Key with the largest time <= t, or the smallest key when none qualifies.
    const CurveKey& floorKey(int32_t t) const;
    // Key with the smallest time >= t, or the largest key when none qualifies.
    const CurveKey& ceilingKey(int32_t t) const;
};

// Reads a curve file (".TCV"). Every error ends the program (module TCV).
void readCurve(const char* path, Curve& curve);
// The same from a file already open for reading; `path` names it in errors.
void readCurve(std::FILE* file, const char* path, Curve& curve);

// Finds the ".TCV" file with the base name `name`, reads it and names the
// curve after the base name found.
void loadCurve(const FileManager& files, const char* name, Curve& curve);

} // namespace Morvu
