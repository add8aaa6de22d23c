#pragma once

// The command-line parser's types, for the headers that only pass them on: the parser's own
// header is large, and only the files that build commands include it.
namespace CLI {
class App;
class Option;
}  // namespace CLI
