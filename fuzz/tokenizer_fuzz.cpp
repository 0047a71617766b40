// Scans arbitrary text to its end, with and without quote mode.
#include "engine/Tokenizer.h"
#include "fuzz/FuzzSupport.h"

#include <cstdio>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool quoteMode : {false, true}) {
        Morvu::fuzz::readAsFile(data, size, [&](std::FILE* file) {
            Morvu::Tokenizer tokens(file, quoteMode);
            size_t count = 0;
            do {
                tokens.next();
                if (tokens.textLength >= Morvu::Tokenizer::TextSize)
                    __builtin_trap();
                if (++count % 7 == 0)
                    tokens.skipLine();
            } while (tokens.kind != Morvu::TokenKind::EndOfFile && count <= size + 1);
            if (tokens.kind != Morvu::TokenKind::EndOfFile)
                __builtin_trap(); // every token consumes at least one character
        });
    }
    return 0;
}
