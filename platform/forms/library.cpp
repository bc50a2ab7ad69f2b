// The library file loader: parsing the text format and building menu trees.
#include "platform/forms/library.h"

#include <cstring>
#include <functional>
#include <map>
#include <memory>

#include "platform/forms/hostfile.h"
#include "platform/text/cp437.h"

namespace merida::forms {

namespace {

struct Token {
    std::string key;    // "name" of key=value, empty for a plain word
    std::string value;  // CP437
};

struct ItemDef {
    MenuItem::Kind kind;
    std::string text, target, needs, help;
};
struct MenuDef {
    bool bar = false;
    std::string title;
    std::vector<ItemDef> items;
};
struct FieldDef {
    Field field;
};
struct FormDef {
    Form form;  // a template; loadMenu copies it
};

std::string lastError;

bool tokenize(const std::string& line, std::vector<Token>& out, std::string& err) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') { ++i; continue; }
        if (line[i] == '#') break;
        Token t;
        std::size_t s = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=' && line[i] != '"' && line[i] != '\r') ++i;
        std::string word = line.substr(s, i - s);
        if (i < line.size() && line[i] == '=') {
            t.key = word;
            ++i;
            word.clear();
        }
        if (i < line.size() && line[i] == '"') {
            ++i;
            std::string q;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') { closed = true; break; }
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    q += e == 'n' ? '\n' : e;
                    continue;
                }
                q += c;
            }
            if (!closed) { err = "unclosed quote"; return false; }
            word += q;
        } else if (!t.key.empty()) {
            s = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            word = line.substr(s, i - s);
        }
        t.value = text::fromUtf8(word);
        out.push_back(std::move(t));
    }
    return true;
}

// A decimal number within lo..hi; false for anything else (also for a number of
// more digits than an int holds).
bool toInt(const std::string& s, int& v, int lo, int hi) {
    if (s.empty()) return false;
    std::size_t k = s[0] == '-' ? 1 : 0;
    if (k == s.size()) return false;
    long long n = 0;
    for (std::size_t j = k; j < s.size(); ++j) {
        if (s[j] < '0' || s[j] > '9') return false;
        n = n * 10 + (s[j] - '0');
        if (n > 1000000) return false;  // far outside every range below
    }
    if (k) n = -n;
    if (n < lo || n > hi) return false;
    v = static_cast<int>(n);
    return true;
}

// The ranges of the numbers in the file: a window fits the largest screen; its
// position is -1 (centred) or on that screen; labels and fields lie in the window
// (label columns -1 centre and -2 align right).
constexpr int kMaxRow = kMaxScreenRows - 1, kMaxCol = kMaxScreenCols - 1;
constexpr int kMaxFieldLength = 255;

}  // namespace

struct Library {
    std::map<std::string, MenuDef> menus;
    std::map<std::string, FormDef> forms;
    std::string parseError;
};

namespace {

// One pass over the lines; blocks "menu NAME [bar] [title=..]" and "form NAME" end with "end".
bool parse(Library& lib, std::string_view textIn) {
    std::string all(textIn);
    std::vector<Token> t;
    MenuDef* menu = nullptr;
    FormDef* form = nullptr;
    int lineNo = 0;
    std::size_t pos = 0;
    auto fail = [&](const std::string& why) {
        lib.parseError = "setup library line " + std::to_string(lineNo) + ": " + why;
        return false;
    };
    while (pos <= all.size()) {
        std::size_t e = all.find('\n', pos);
        if (e == std::string::npos) e = all.size();
        std::string line = all.substr(pos, e - pos);
        pos = e + 1;
        ++lineNo;
        std::string err;
        if (!tokenize(line, t, err)) return fail(err);
        if (t.empty()) continue;
        const std::string& kw = t[0].value;
        auto opt = [&](const char* key) -> std::string {
            for (auto& tok : t)
                if (tok.key == key) return tok.value;
            return {};
        };
        auto num = [&](std::size_t i, int& v, int lo, int hi) {
            return i < t.size() && t[i].key.empty() && toInt(t[i].value, v, lo, hi);
        };
        if (!menu && !form) {
            if ((kw == "menu" || kw == "form") && t.size() >= 2) {
                if (kw == "menu") {
                    if (lib.menus.count(t[1].value)) return fail("menu defined twice");
                    menu = &lib.menus[t[1].value];
                    for (std::size_t i = 2; i < t.size(); ++i)
                        if (t[i].key.empty() && t[i].value == "bar") menu->bar = true;
                    menu->title = opt("title");
                } else {
                    if (lib.forms.count(t[1].value)) return fail("form defined twice");
                    form = &lib.forms[t[1].value];
                    form->form.name = t[1].value;
                }
                continue;
            }
            return fail("expected menu or form");
        }
        if (kw == "end") {
            // An empty menu has nothing to show or choose: refused here, never run.
            if (menu && menu->items.empty()) return fail("menu without items");
            menu = nullptr;
            form = nullptr;
            continue;
        }
        if (menu) {
            if (kw != "item" || t.size() < 4) return fail("expected item \"text\" submenu|form|action NAME");
            ItemDef d;
            d.text = t[1].value;
            const std::string& k = t[2].value;
            if (k == "submenu") d.kind = MenuItem::Kind::Submenu;
            else if (k == "form") d.kind = MenuItem::Kind::FormItem;
            else if (k == "action") d.kind = MenuItem::Kind::Action;
            else return fail("unknown item kind " + k);
            d.target = t[3].value;
            d.needs = opt("needs");
            d.help = opt("help");
            menu->items.push_back(d);
            continue;
        }
        Form& f = form->form;
        if (kw == "window") {
            int r, c, h, w, a;
            if (!num(1, r, -1, kMaxRow) || !num(2, c, -1, kMaxCol) || !num(3, h, 1, kMaxScreenRows) ||
                !num(4, w, 1, kMaxScreenCols) || !num(5, a, 0, 255))
                return fail("window ROW COL HEIGHT WIDTH ATTR (ROW -1.." + std::to_string(kMaxRow) + ", COL -1.." +
                            std::to_string(kMaxCol) + ", HEIGHT 1.." + std::to_string(kMaxScreenRows) +
                            ", WIDTH 1.." + std::to_string(kMaxScreenCols) + ", ATTR 0..255)");
            f.row = r; f.col = c; f.height = h; f.width = w; f.attr = a;
            for (std::size_t i = 6; i < t.size(); ++i)
                if (t[i].key.empty() && t[i].value == "noframe") f.framed = false;
        } else if (kw == "title" && t.size() >= 2) {
            f.title = t[1].value;
        } else if (kw == "buffer" && t.size() >= 2) {
            f.bufferName = t[1].value;
        } else if (kw == "begin" && t.size() >= 2) {
            f.bfmName = t[1].value;
        } else if (kw == "finish" && t.size() >= 2) {
            f.efmName = t[1].value;
        } else if (kw == "label") {
            int r, c;
            if (!num(1, r, 0, kMaxRow) || !num(2, c, -2, kMaxCol) || t.size() < 4)
                return fail("label ROW COL \"text\" (ROW 0.." + std::to_string(kMaxRow) + ", COL -2.." +
                            std::to_string(kMaxCol) + ")");
            f.labels.push_back(Label{r, c, t[3].value});
        } else if (kw == "field") {
            int r, c;
            if (!num(1, r, 0, kMaxRow) || !num(2, c, 0, kMaxCol) || t.size() < 5)
                return fail("field ROW COL KIND ... (ROW 0.." + std::to_string(kMaxRow) + ", COL 0.." +
                            std::to_string(kMaxCol) + ")");
            Field fd;
            fd.row = r;
            fd.col = c;
            const std::string& k = t[3].value;
            std::size_t next = 4;
            if (k == "yesno") {
                fd.kind = FieldKind::YesNo;
                fd.width = fd.length = 1;
            } else {
                if (k == "text") fd.kind = FieldKind::Text;
                else if (k == "number") fd.kind = FieldKind::Number;
                else if (k == "display") fd.kind = FieldKind::Display;
                else return fail("unknown field kind " + k);
                if (!num(4, fd.width, 1, kMaxScreenCols) || !num(5, fd.length, 1, kMaxFieldLength))
                    return fail("field ROW COL " + k + " WIDTH LENGTH MEMBER (WIDTH 1.." +
                                std::to_string(kMaxScreenCols) + ", LENGTH 1.." + std::to_string(kMaxFieldLength) + ")");
                next = 6;
            }
            if (next >= t.size() || !t[next].key.empty()) return fail("field without member name");
            fd.member = t[next].value;
            fd.pick = opt("pick");
            fd.help = opt("help");
            fd.eflName = opt("efl");
            f.fields.push_back(fd);
        } else {
            return fail("unknown line in form: " + kw);
        }
    }
    if (menu || form) return fail("missing end");
    return true;
}

struct Tree {
    std::vector<std::unique_ptr<Menu>> menus;
    std::vector<Form*> forms;
};
std::map<Menu*, std::unique_ptr<Tree>>& trees() {
    static std::map<Menu*, std::unique_ptr<Tree>> t;
    return t;
}

const DataEntry* findData(const DataEntry* data, const std::string& name) {
    for (const DataEntry* d = data; d && d->name; ++d)
        if (name == d->name) return d;
    return nullptr;
}

}  // namespace

Callback findFunction(const FunctionEntry* table, std::string_view name) {
    if (!table) return nullptr;
    std::size_t n = 0;
    while (table[n].name) ++n;
    std::size_t lo = 0, hi = n;
    std::string key(name);
    while (lo < hi) {
        std::size_t mid = (lo + hi) / 2;
        int c = std::strcmp(table[mid].name, key.c_str());
        if (c == 0) return table[mid].fn;
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    return nullptr;
}

Library* openLibraryText(std::string_view utf8) {
    lastError.clear();
    auto* lib = new Library;
    if (!parse(*lib, utf8)) lastError = lib->parseError;
    return lib;
}

Library* openLibrary(const std::string& hostPath) {
    std::string bytes;
    switch (readRegularFile(hostPath, kMaxFileBytes, bytes)) {
    case HostRead::Missing:
        lastError = "cannot open " + hostPath + " (missing, or not a regular file)";
        return nullptr;
    case HostRead::TooLarge: {
        lastError.clear();
        auto* lib = new Library;
        lib->parseError = "setup library " + hostPath + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
        lastError = lib->parseError;
        return lib;
    }
    case HostRead::Ok: break;
    }
    return openLibraryText(bytes);
}

void closeLibrary(Library* lib) { delete lib; }

const std::string& libraryError() { return lastError; }

Menu* loadMenu(Library* lib, std::string_view name, int /*mode*/, const FunctionEntry* functions,
               const DataEntry* data) {
    if (!lib) return nullptr;
    if (!lib->parseError.empty()) {
        lastError = lib->parseError;
        return nullptr;
    }
    lastError.clear();
    auto tree = std::make_unique<Tree>();
    std::map<std::string, Menu*> madeMenus;
    std::map<std::string, Form*> madeForms;
    bool ok = true;
    auto makeForm = [&](const std::string& fname) -> Form* {
        if (auto it = madeForms.find(fname); it != madeForms.end()) return it->second;
        auto def = lib->forms.find(fname);
        if (def == lib->forms.end()) {
            lastError = "form " + fname + " is not in the library";
            ok = false;
            return nullptr;
        }
        const Form& tpl = def->second.form;
        Form* f = newForm(tpl.name, tpl.row, tpl.col, tpl.height, tpl.width, tpl.attr, tpl.framed);
        f->title = tpl.title;
        f->labels = tpl.labels;
        f->fields = tpl.fields;
        f->bfmName = tpl.bfmName;
        f->efmName = tpl.efmName;
        f->bufferName = tpl.bufferName;
        const DataEntry* d = tpl.bufferName.empty() ? nullptr : findData(data, tpl.bufferName);
        const FunctionEntry* fns = d && d->functions ? d->functions : functions;
        f->bfm = tpl.bfmName.empty() ? nullptr : findFunction(fns, tpl.bfmName);
        f->efm = tpl.efmName.empty() ? nullptr : findFunction(fns, tpl.efmName);
        for (Field& fd : f->fields) fd.efl = fd.eflName.empty() ? nullptr : findFunction(fns, fd.eflName);
        if (d) {
            f->choices = d->choices;
            if (!bindBuffer(f, d->buffer, d->size)) {
                std::size_t sum = 0;
                for (const Field& fd : f->fields) sum += fd.size;
                lastError = "form " + fname + ": its fields fill " + std::to_string(sum) + " bytes, buffer " +
                            tpl.bufferName + " has " + std::to_string(d->size);
                ok = false;
            }
        }
        tree->forms.push_back(f);
        madeForms[fname] = f;
        return f;
    };
    std::function<Menu*(const std::string&, int)> makeMenu = [&](const std::string& mname, int depth) -> Menu* {
        if (auto it = madeMenus.find(mname); it != madeMenus.end()) return it->second;
        auto def = lib->menus.find(mname);
        if (def == lib->menus.end() || depth > 16) {
            lastError = "menu " + mname + " is not in the library";
            ok = false;
            return nullptr;
        }
        tree->menus.push_back(std::make_unique<Menu>());
        Menu* m = tree->menus.back().get();
        madeMenus[mname] = m;
        m->name = mname;
        m->bar = def->second.bar;
        m->title = def->second.title;
        for (const ItemDef& d : def->second.items) {
            MenuItem it;
            it.kind = d.kind;
            it.text = d.text;
            it.target = d.target;
            it.needs = d.needs;
            it.help = d.help;
            if (d.kind == MenuItem::Kind::Submenu) it.menu = makeMenu(d.target, depth + 1);
            else if (d.kind == MenuItem::Kind::FormItem) it.form = makeForm(d.target);
            else it.action = findFunction(functions, d.target);
            m->items.push_back(it);
        }
        return m;
    };
    Menu* root = makeMenu(std::string(name), 0);
    if (!ok || !root) {
        for (Form* f : tree->forms) freeForm(f);
        if (lastError.empty()) lastError = "menu cannot be loaded";
        return nullptr;
    }
    trees()[root] = std::move(tree);
    return root;
}

void freeMenuTree(Menu* root) {
    auto it = trees().find(root);
    if (it == trees().end()) return;
    for (Form* f : it->second->forms) freeForm(f);
    trees().erase(it);
}

}  // namespace merida::forms
