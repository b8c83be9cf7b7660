// The shop's item pictures kept from the loading thread until the window has them, then let go of:
// what stays resident afterwards with the plain allocator (what PaintedPicture uses) against
// copies kept in pages of their own (mmap, given back to the system at once), and against the
// plain allocator followed by one malloc_trim. Each way runs in a child process of its own, the
// shop's real pictures painted from the shipped data, --rounds times (default 5): min / median.
//   build/release/bench/bench_painted_vs_pages [--rounds N]
#include <malloc.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench_support.h"
#include "content/assets.h"
#include "content/game_data.h"
#include "content/shop_pictures.h"
#include "platform/core/log.h"
#include "platform/core/picture.h"

namespace {

enum class Way { plain, pages, plain_trimmed };

// Bytes in pages of their own, as a kept painting once was.
struct Pages {
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

// MiB resident after the let-go, over what the process held before the pictures were painted.
double measure(Way way) {
    const content::GameData data = content::load_game_data(content::assets_dir());
    // What the window's uploads leave: the picture objects live on (the shop's buttons hold them).
    std::vector<std::shared_ptr<const engine::PaintedPicture>> pictures;
    std::vector<Pages> pages;
    const double before = bench::resident_mib();
    std::thread loader([&] {
        // The reference keeps each painting in pages of its own as soon as it is made, as the
        // painter's allocator once did: the loading thread's heap holds only the painting under way.
        const auto keep = [&](std::shared_ptr<const engine::PaintedPicture> p) {
            if (way == Way::pages) {
                const engine::Picture kept = p->painting();
                p->let_go_of_painting();
                void* at = ::mmap(nullptr, kept.rgba.size(), PROT_READ | PROT_WRITE,
                                  MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                if (at == MAP_FAILED) std::abort();
                std::memcpy(at, kept.rgba.data(), kept.rgba.size());
                pages.push_back({static_cast<std::uint8_t*>(at), kept.rgba.size()});
            }
            pictures.push_back(std::move(p));
        };
        for (const content::BallLookData& b : data.balls)
            keep(content::paint_ball_icon(b.paint, "Shop_" + b.name));
        for (const content::OutfitData& o : data.outfits)
            keep(content::paint_outfit_icon(o, {0.62f, 0.66f, 0.74f, 1.0f}, "Shop_" + o.name));
    });
    loader.join();
    // The window's side: each picture read once for its upload, then let go of.
    std::size_t sum = 0;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        if (way == Way::pages) {
            const std::vector<std::uint8_t> upload(pages[i].bytes, pages[i].bytes + pages[i].size);
            sum += upload[upload.size() / 2];
            ::munmap(pages[i].bytes, pages[i].size);
        } else {
            const engine::Picture upload = pictures[i]->painting();
            sum += upload.rgba[upload.rgba.size() / 2];
            pictures[i]->let_go_of_painting();
        }
    }
    if (way == Way::plain_trimmed) ::malloc_trim(0);
    if (sum == 1) std::puts(""); // keeps the reads
    return bench::resident_mib() - before;
}

double in_child(Way way) {
    int fds[2];
    if (::pipe(fds) != 0) return -1.0;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const double mib = measure(way);
        if (::write(fds[1], &mib, sizeof mib) != sizeof mib) ::_exit(1);
        ::_exit(0);
    }
    ::close(fds[1]);
    double mib = -1.0;
    if (::read(fds[0], &mib, sizeof mib) != sizeof mib) mib = -1.0;
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return mib;
}

} // namespace

int main(int argc, char** argv) {
    engine::log::set_console(false);
    int rounds = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::max(1, std::atoi(argv[i + 1]));
    const char* names[] = {"plain allocator", "own pages", "plain + malloc_trim"};
    std::vector<double> mib[3];
    for (int r = 0; r < rounds; ++r)
        for (int w = 0; w < 3; ++w)
            mib[w].push_back(in_child(static_cast<Way>(w)));
    double median[3];
    for (int w = 0; w < 3; ++w) {
        std::sort(mib[w].begin(), mib[w].end());
        median[w] = mib[w][mib[w].size() / 2];
        std::printf("%-22s resident after the let-go: min %.2f / median %.2f MiB\n", names[w], mib[w].front(),
                    median[w]);
    }
    std::printf("plain / own pages: %+.2f MiB; plain + trim / own pages: %+.2f MiB\n", median[0] - median[1],
                median[2] - median[1]);
    return 0;
}
