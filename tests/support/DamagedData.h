#pragma once
// A copy of the generated data set with one file damaged, as a user who
// edits the data folder might leave it: cut short, its first bytes
// overwritten, or gone.
#include "tests/support/DataFolder.h"
#include "tests/support/ScratchFiles.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace Morvu::test {

struct Damage {
    enum Kind { CutTo, Overwrite, Remove };
    std::string file; // relative to the data folder
    Kind kind;
    uint64_t size = 0;     // CutTo: the bytes kept
    std::string bytes = {}; // Overwrite: written at the start
};

class DamagedData {
public:
    // The copy lives in <temp>/<name>_<pid>/data, beside `bin` (for a copy
    // of an executable that looks for its data there).
    DamagedData(const std::string& name, const Damage& damage) : root_(freshFolder(name))
    {
        std::filesystem::copy(dataFolder(), path(), std::filesystem::copy_options::recursive);
        std::filesystem::create_directories(bin());
        const std::filesystem::path file = path() / damage.file;
        switch (damage.kind) {
        case Damage::CutTo:
            std::filesystem::resize_file(file, damage.size);
            break;
        case Damage::Overwrite: {
            std::fstream out(file, std::ios::in | std::ios::out | std::ios::binary);
            out.write(damage.bytes.data(), std::streamsize(damage.bytes.size()));
            break;
        }
        case Damage::Remove:
            std::filesystem::remove(file);
            break;
        }
    }
    ~DamagedData()
    {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    DamagedData(const DamagedData&) = delete;
    DamagedData& operator=(const DamagedData&) = delete;

    std::filesystem::path path() const { return root_ / "data"; }
    std::filesystem::path bin() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace Morvu::test
