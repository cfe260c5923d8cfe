// demo_screen_main: writes the demo picture, as IMAGE.ASM text, to the file named on the
// command line.
#include <fstream>
#include <iostream>
#include <string>

#include "demo_screen.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: unpack86_demo_screen OUTPUT\n";
        return 1;
    }
    const std::string listing = unpack86::toImageListing(unpack86::makeDemoScreen());
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(listing.data(), static_cast<std::streamsize>(listing.size()));
    out.close();
    if (!out) {
        std::cerr << "unpack86_demo_screen: cannot write " << argv[1] << "\n";
        return 1;
    }
    return 0;
}
