// tidra_pack <dist-dir> <output.cpp> [<depfile>]
// Packs a page build into the C++ source of tidra::embedded_asset_table().
#include <cstdio>
#include <exception>
#include <fstream>

#include "pack.hpp"

// Exits with 2 for a wrong argument count, 1 when packing or writing throws, and 0 on success.
int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: tidra_pack <dist-dir> <output.cpp> [<depfile>]\n");
    return 2;
  }
  try {
    // Runs before an output is opened, so a page build that fails the checks leaves the previous
    // output file as it was.
    const auto table = tidra::pack::pack_dist(argv[1]);
    const auto write = [](const char* path, const std::string& text) {
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out << text;
      if (!out) throw tidra::pack::PackError(std::string("cannot write ") + path);
    };
    write(argv[2], tidra::pack::generate_table_source(table, "the page build"));
    // The rule's target is argv[2] exactly as given, so it names the output the way the caller
    // spelled it.
    if (argc == 4) write(argv[3], tidra::pack::generate_depfile(argv[2], table));
    for (const auto& a : table.assets)
      std::printf("tidra_pack: %s %zu -> %zu bytes\n", a.key.c_str(), a.unpacked_size, a.brotli.size());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "tidra_pack: error: %s\n", e.what());
    return 1;
  }
}
