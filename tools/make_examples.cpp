// Writes the shipped planner files (templates and example planners) into a
// data folder, by default the repository's data/.
//
//   make_examples [DATA_DIR]

#include "make_examples.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv)
{
    const std::filesystem::path dataDir = argc > 1 ? argv[1] : TAVORA_SOURCE_DIR "/data";
    int failures = 0;
    for (const ShippedData::ShippedFile& f : ShippedData::Files()) {
        const std::filesystem::path path = dataDir / f.path;
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        // Binary: the text already carries its CR LF line ends.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        const std::string text = f.make();
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "make_examples: cannot write %s\n", path.c_str());
            ++failures;
        } else {
            std::printf("%s\n", path.c_str());
        }
    }
    return failures == 0 ? 0 : 1;
}
