#pragma once

// The checkout the benchmarks were built from, for the scripts they start.
extern const char diretorioFonte[];
