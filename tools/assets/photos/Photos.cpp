#include "tools/assets/photos/Photos.h"

#include "app/PartyData.h"
#include "tools/assets/AssetRegistry.h"
#include "tools/assets/photos/JpegFile.h"
#include "tools/assets/photos/PhotoShots.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace Morvu::assets {

void writePhotos(const std::filesystem::path& dataDir)
{
    std::filesystem::create_directories(dataDir / "Photos");
    // Every photo depends only on its own shot, so they are painted side by
    // side; the files are the same whatever the number of workers.
    std::atomic<int> next{0};
    auto work = [&] {
        for (int i = next++; i < PhotoCount; i = next++) {
            const paint::Canvas photo = paintPhoto(photoShots()[size_t(i)]);
            writeJpeg(dataDir / photoFiles[size_t(i)], photo.width(), photo.height(), photo.toRgb8(), PhotoQuality);
        }
    };
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    for (unsigned w = 1; w < workers; ++w)
        threads.emplace_back(work);
    work();
    for (std::thread& t : threads)
        t.join();
}

namespace {
const AssetRegistrar registrar("photos", writePhotos);
} // namespace

} // namespace Morvu::assets
