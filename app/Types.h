#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

namespace CLI {
class App;
}

namespace App {

struct TypesOptions {
    std::string type;  // empty: list every type
    bool json = false;
    bool markdown = false;  // the whole reference as docs/reference.md holds it
};

// Adds `comicstage types [TYPE] [--json | --markdown]` to the command line; its options only
// when it is the `chosen` command.
CLI::App* AddTypesCommand(CLI::App& app, TypesOptions& options, std::string_view chosen);

// `comicstage types`: what a story can name, from the type registry. Without TYPE, every
// component and data-asset type grouped by menu path; with TYPE, its fields (JSON kind,
// default, range or members, group, whether a run needs it set), operations and the
// components it requires on its object. An unknown TYPE is exit 2 with a "did you mean".
int RunTypes(const TypesOptions& options, std::ostream& out, std::ostream& err);

}  // namespace App
