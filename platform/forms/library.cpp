// The library file loader: parsing the text format and building menu trees.
#include "platform/forms/library.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <map>
#include <memory>

#include "platform/dos/hostfile.h"
#include "platform/text/cp437.h"

namespace merida::forms {

using dos::HostRead;
using dos::kMaxFileBytes;
using dos::readRegularFile;

namespace {

// A quoted text and a bare word both leave key empty, so the parser treats "bar" and bar alike.
// Tokens are addressed by position, and key=value tokens count as positions too, so options have
// to follow the fixed words of a line.
struct Token {
    std::string key;    // "name" of key=value, empty for a plain word
    std::string value;  // CP437
};

// The target stays a plain name until loadMenu resolves it, so an item may refer to a menu or form
// that is defined further down in the file.
struct ItemDef {
    MenuItem::Kind kind;
    std::string text, target, needs, help;
};
struct MenuDef {
    bool bar = false;
    std::string title;
    std::vector<ItemDef> items;
};
struct FormDef {
    Form form;  // a template; loadMenu copies it
};

// Splits one line into tokens in a single pass over i. For example, item "Open" form F1 help="x y"
// gives four tokens with an empty key and one with key help and value x y. False, with err set,
// only for a quote that is not closed on its line.
bool tokenize(const std::string& line, std::vector<Token>& out, std::string& err) {
    out.clear();
    std::size_t i = 0;
    while (i < line.size()) {
        if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') { ++i; continue; }
        // Tested only where a token begins, so a # inside a word or a quoted text is kept as an
        // ordinary character.
        if (line[i] == '#') break;
        Token t;
        std::size_t s = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '=' && line[i] != '"' && line[i] != '\r') ++i;
        std::string word = line.substr(s, i - s);
        if (i < line.size() && line[i] == '=') {
            t.key = word;
            ++i;
            // The text read so far was the key; word starts empty again to collect the value after
            // the equals sign.
            word.clear();
        }
        if (i < line.size() && line[i] == '"') {
            ++i;
            std::string q;
            bool closed = false;
            while (i < line.size()) {
                char c = line[i++];
                if (c == '"') { closed = true; break; }
                // The character after a backslash is consumed here, so an escaped quote never
                // reaches the closing test above. \n becomes a line break and any other escaped
                // character stands for itself. A backslash that ends the line is kept, and the
                // quote then counts as unclosed.
                if (c == '\\' && i < line.size()) {
                    char e = line[i++];
                    q += e == 'n' ? '\n' : e;
                    continue;
                }
                q += c;
            }
            if (!closed) { err = "unclosed quote"; return false; }
            // Appending joins a quoted part to a bare word directly before it: ab"c d" is one
            // token, abc d.
            word += q;
        } else if (!t.key.empty()) {
            // An unquoted value runs to the next blank, so it may hold further equals signs:
            // key=a=b gives the value a=b.
            s = i;
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
            word = line.substr(s, i - s);
        }
        // Converting after the split is sound because the separators are ASCII, and ASCII bytes do
        // not occur inside a multi-byte UTF-8 character.
        t.value = text::fromUtf8(word);
        out.push_back(std::move(t));
    }
    return true;
}

// A decimal number within lo..hi; false for anything else (also for a number of
// more digits than an int holds).
bool toInt(const std::string& s, int& v, int lo, int hi) {
    int n = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    // from_chars stops at the first character that does not fit, so the end test refuses 12x,
    // while ec catches an empty text and an overflow. v is written only on success, so a refused
    // number leaves the caller's value as it was.
    if (ec != std::errc{} || end != s.data() + s.size() || n < lo || n > hi) return false;
    v = n;
    return true;
}

// The ranges of the numbers in the file: a window fits the largest screen; its
// position is -1 (centred) or on that screen; labels and fields lie in the window
// (label columns -1 centre and -2 align right).
constexpr int kMaxRow = kMaxScreenRows - 1, kMaxCol = kMaxScreenCols - 1;
constexpr int kMaxFieldLength = 255;

}  // namespace

// A non-empty parseError marks the whole library as unusable: loadMenu refuses it, even if some
// blocks were read before the error. The maps hold definitions only; the running menus and forms
// are copies made by loadMenu.
struct Library {
    std::map<std::string, MenuDef> menus;
    std::map<std::string, FormDef> forms;
    std::string parseError;
};

namespace {

// The parser's place in the file: the line being read, its tokens, and the block it is in.
struct Parser {
    Library& lib;
    int lineNo = 0;
    std::vector<Token> t{};
    // At most one of menu and form is set; both null means the parser is between blocks. They
    // point into the library's maps, whose elements keep their address when others are added.
    MenuDef* menu = nullptr;
    FormDef* form = nullptr;

    // Records the reason with the current line number and returns false, so that a caller can
    // write return p.fail(...).
    bool fail(const std::string& why) {
        lib.parseError = "forms library line " + std::to_string(lineNo) + ": " + why;
        return false;
    }
    // The first token with this key wins. A missing option and one given as an empty text look the
    // same to the caller.
    std::string opt(const char* key) const {
        for (auto& tok : t)
            if (tok.key == key) return tok.value;
        return {};
    }
    // Both word and num insist on an empty key, so bar=1 is not taken for the word bar, nor w=20
    // for a number.
    bool word(std::size_t i, std::string_view w) const { return i < t.size() && t[i].key.empty() && t[i].value == w; }
    bool num(std::size_t i, int& v, int lo, int hi) const {
        return i < t.size() && t[i].key.empty() && toInt(t[i].value, v, lo, hi);
    }
    static std::string range(const char* what, int lo, int hi) {
        return std::string(what) + " " + std::to_string(lo) + ".." + std::to_string(hi);
    }
};

// "menu NAME [bar] [title=..]" or "form NAME" outside a block.
bool blockStart(Parser& p) {
    const std::string& kw = p.t[0].value;
    if ((kw != "menu" && kw != "form") || p.t.size() < 2) return p.fail("expected menu or form");
    const std::string& name = p.t[1].value;
    if (kw == "menu") {
        if (p.lib.menus.count(name)) return p.fail("menu defined twice");
        // The subscript creates the entry, which is why the duplicate test has to come before it.
        p.menu = &p.lib.menus[name];
        for (std::size_t i = 2; i < p.t.size(); ++i)
            if (p.word(i, "bar")) p.menu->bar = true;
        p.menu->title = p.opt("title");
    } else {
        if (p.lib.forms.count(name)) return p.fail("form defined twice");
        p.form = &p.lib.forms[name];
        p.form->form.name = name;
    }
    return true;
}

// "end" of a block.
bool blockEnd(Parser& p) {
    // An empty menu has nothing to show or choose: refused here, never run.
    if (p.menu && p.menu->items.empty()) return p.fail("menu without items");
    p.menu = nullptr;
    p.form = nullptr;
    return true;
}

// item "text" submenu|form|action NAME [needs=..] [help=..]
bool menuItem(Parser& p) {
    // With the shortest valid line the tokens are item, the text, the kind and the name, hence at
    // least four.
    if (p.t[0].value != "item" || p.t.size() < 4) return p.fail("expected item \"text\" submenu|form|action NAME");
    ItemDef d;
    d.text = p.t[1].value;
    const std::string& k = p.t[2].value;
    if (k == "submenu") d.kind = MenuItem::Kind::Submenu;
    else if (k == "form") d.kind = MenuItem::Kind::FormItem;
    else if (k == "action") d.kind = MenuItem::Kind::Action;
    else return p.fail("unknown item kind " + k);
    d.target = p.t[3].value;
    d.needs = p.opt("needs");
    d.help = p.opt("help");
    p.menu->items.push_back(d);
    return true;
}

// window ROW COL HEIGHT WIDTH ATTR [noframe]
bool formWindow(Parser& p, Form& f) {
    // The numbers go into locals first, and the form is changed only when all five are in range.
    // The tests also cover a line that is too short, because num fails for a position past the
    // last token.
    int r, c, h, w, a;
    if (!p.num(1, r, -1, kMaxRow) || !p.num(2, c, -1, kMaxCol) || !p.num(3, h, 1, kMaxScreenRows) ||
        !p.num(4, w, 1, kMaxScreenCols) || !p.num(5, a, 0, 255))
        return p.fail("window ROW COL HEIGHT WIDTH ATTR (" + Parser::range("ROW", -1, kMaxRow) + ", " +
                      Parser::range("COL", -1, kMaxCol) + ", " + Parser::range("HEIGHT", 1, kMaxScreenRows) + ", " +
                      Parser::range("WIDTH", 1, kMaxScreenCols) + ", " + Parser::range("ATTR", 0, 255) + ")");
    f.row = r;
    f.col = c;
    f.height = h;
    f.width = w;
    f.attr = a;
    // Tokens 0 to 5 are the keyword and the five numbers, so the optional words begin at 6.
    for (std::size_t i = 6; i < p.t.size(); ++i)
        if (p.word(i, "noframe")) f.framed = false;
    return true;
}

// label ROW COL "text"
bool formLabel(Parser& p, Form& f) {
    int r, c;
    if (!p.num(1, r, 0, kMaxRow) || !p.num(2, c, -2, kMaxCol) || p.t.size() < 4)
        return p.fail("label ROW COL \"text\" (" + Parser::range("ROW", 0, kMaxRow) + ", " +
                      Parser::range("COL", -2, kMaxCol) + ")");
    f.labels.push_back(Label{r, c, p.t[3].value});
    return true;
}

// field ROW COL yesno MEMBER | field ROW COL text|number|display WIDTH LENGTH MEMBER,
// then [pick=..] [help=..] [efl=..]
bool formField(Parser& p, Form& f) {
    int r, c;
    if (!p.num(1, r, 0, kMaxRow) || !p.num(2, c, 0, kMaxCol) || p.t.size() < 5)
        return p.fail("field ROW COL KIND ... (" + Parser::range("ROW", 0, kMaxRow) + ", " +
                      Parser::range("COL", 0, kMaxCol) + ")");
    Field fd;
    fd.row = r;
    fd.col = c;
    const std::string& k = p.t[3].value;
    // Position of the member name. A yesno line has it right after the kind, as in field 3 10
    // yesno OK; the other kinds put width and length in between, as in field 3 10 text 20 30 NAME,
    // which moves it to 6.
    std::size_t member = 4;
    if (k == "yesno") {
        fd.kind = FieldKind::YesNo;
        fd.width = fd.length = 1;
    } else {
        if (k == "text") fd.kind = FieldKind::Text;
        else if (k == "number") fd.kind = FieldKind::Number;
        else if (k == "display") fd.kind = FieldKind::Display;
        else return p.fail("unknown field kind " + k);
        if (!p.num(4, fd.width, 1, kMaxScreenCols) || !p.num(5, fd.length, 1, kMaxFieldLength))
            return p.fail("field ROW COL " + k + " WIDTH LENGTH MEMBER (" + Parser::range("WIDTH", 1, kMaxScreenCols) +
                          ", " + Parser::range("LENGTH", 1, kMaxFieldLength) + ")");
        member = 6;
    }
    // The key test keeps an option such as pick=.. from being taken for a forgotten member name.
    if (member >= p.t.size() || !p.t[member].key.empty()) return p.fail("field without member name");
    fd.member = p.t[member].value;
    fd.pick = p.opt("pick");
    fd.help = p.opt("help");
    fd.eflName = p.opt("efl");
    // The order of the lines matters: bindBuffer lays the members out in field order, so swapping
    // two field lines changes which bytes of the buffer they use.
    f.fields.push_back(fd);
    return true;
}

// A line inside a form block.
bool formLine(Parser& p) {
    Form& f = p.form->form;
    const std::string& kw = p.t[0].value;
    if (kw == "window") return formWindow(p, f);
    if (kw == "label") return formLabel(p, f);
    if (kw == "field") return formField(p, f);
    // The lines that name one thing: the title, the data buffer, the two handlers.
    struct Named {
        // A keyword and the Form string it fills, as a pointer to member; a further line of this
        // shape needs only a new table entry. When a keyword is repeated in a form, the last one
        // stands.
        std::string_view kw;
        std::string Form::*member;
    };
    static constexpr Named kNamed[] = {
        {"title", &Form::title}, {"buffer", &Form::bufferName}, {"begin", &Form::bfmName}, {"finish", &Form::efmName}};
    for (const Named& b : kNamed)
        if (kw == b.kw && p.t.size() >= 2) {
            f.*b.member = p.t[1].value;
            return true;
        }
    return p.fail("unknown line in form: " + kw);
}

// One pass over the lines; blocks "menu NAME [bar] [title=..]" and "form NAME" end with "end".
bool parse(Library& lib, std::string_view text) {
    Parser p{lib};
    std::size_t pos = 0;
    while (pos <= text.size()) {
        // Without a further newline find gives npos, and min turns that into the end of the text.
        // pos then becomes size + 1, which ends the loop after the last line, whether or not a
        // newline closes it.
        std::size_t e = std::min(text.find('\n', pos), text.size());
        std::string line(text.substr(pos, e - pos));
        pos = e + 1;
        ++p.lineNo;
        std::string err;
        if (!tokenize(line, p.t, err)) return p.fail(err);
        if (p.t.empty()) continue;
        // The order of the tests counts: outside a block only menu or form may start a line, and
        // inside one end is looked for before the line goes to the menu or form parser.
        bool ok = !p.menu && !p.form       ? blockStart(p)
                  : p.t[0].value == "end" ? blockEnd(p)
                  : p.menu                 ? menuItem(p)
                                           : formLine(p);
        if (!ok) return false;
    }
    if (p.menu || p.form) return p.fail("missing end");
    return true;
}

// Owns all that one loadMenu made. Each Menu has its own allocation, so the pointers held by items
// stay valid while the vector grows; forms are plain pointers and must be given to freeForm.
struct Tree {
    std::vector<std::unique_ptr<Menu>> menus;
    std::vector<Form*> forms;
};
// The loaded trees by their root menu, which is the only handle freeMenuTree accepts.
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

// A binary search, so the table must be in ascending strcmp order, otherwise a name that is in it
// can be missed. With five entries and the name at index 3, it tries 2, then 4, then 3. Null for a
// null table or an unknown name.
Callback findFunction(const FunctionEntry* table, std::string_view name) {
    if (!table) return nullptr;
    std::size_t n = 0;
    while (table[n].name) ++n;
    std::size_t lo = 0, hi = n;
    // The view need not end with a NUL, which strcmp requires.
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

// The result of parse can be ignored because a failure is kept in parseError. The caller gets a
// library either way and has to close it.
Library* openLibraryText(std::string_view utf8) {
    auto* lib = new Library;
    parse(*lib, utf8);
    return lib;
}

OpenedLibrary openLibrary(const std::string& hostPath) {
    std::string bytes;
    switch (readRegularFile(hostPath, kMaxFileBytes, bytes)) {
    case HostRead::Missing: return {nullptr, "cannot open " + hostPath + " (missing, or not a regular file)"};
    case HostRead::TooLarge: {
        // Unlike a missing file, this gives a library object that carries the error, so a later
        // loadMenu reports the same reason. The caller still has to close it.
        auto* lib = new Library;
        lib->parseError = "forms library " + hostPath + ": larger than " + std::to_string(kMaxFileBytes) + " bytes";
        return {lib, lib->parseError};
    }
    case HostRead::Ok: break;
    }
    Library* lib = openLibraryText(bytes);
    return {lib, lib->parseError};
}

void closeLibrary(Library* lib) { delete lib; }

namespace {

// One loadMenu: the library, the tables to bind by name, what has been made so far (a
// form or menu reached twice is made once), and why it went wrong (empty while all
// goes well).
struct Builder {
    const Library& lib;
    const FunctionEntry* functions;
    const DataEntry* data;
    std::unique_ptr<Tree> tree = std::make_unique<Tree>();
    std::map<std::string, Menu*> madeMenus{};
    std::map<std::string, Form*> madeForms{};
    bool ok = true;
    std::string error{};

    // Building goes on after a failure, so a later one replaces the text of an earlier one; ok
    // stays false.
    void fail(std::string why) {
        error = std::move(why);
        ok = false;
    }
};

// The callbacks of a form by name, from its buffer's own table if it has one.
void bindCallbacks(Form* f, const FunctionEntry* fns) {
    // An empty name and a name the table does not have both give a null callback.
    auto find = [fns](const std::string& name) { return name.empty() ? nullptr : findFunction(fns, name); };
    f->bfm = find(f->bfmName);
    f->efm = find(f->efmName);
    for (Field& fd : f->fields) fd.efl = find(fd.eflName);
}

// A form made from its template, bound to its callbacks and its data buffer.
Form* makeForm(Builder& b, const std::string& name) {
    // Two items that name the same form share one Form object, and with it the field texts and the
    // buffer.
    if (auto it = b.madeForms.find(name); it != b.madeForms.end()) return it->second;
    auto def = b.lib.forms.find(name);
    if (def == b.lib.forms.end()) {
        b.fail("form " + name + " is not in the library");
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
    const DataEntry* d = tpl.bufferName.empty() ? nullptr : findData(b.data, tpl.bufferName);
    // A buffer entry with its own table replaces the general one entirely; names are not looked up
    // in both.
    bindCallbacks(f, d && d->functions ? d->functions : b.functions);
    if (d) {
        f->choices = d->choices;
        // The fields must have been copied by now, since their lengths give the layout: a text of
        // length 30 takes 31 bytes and a yes/no field 1, so the two need a buffer of exactly 32.
        if (!bindBuffer(f, d->buffer, d->size)) {
            std::size_t sum = 0;
            for (const Field& fd : f->fields) sum += fd.size;
            b.fail("form " + name + ": its fields fill " + std::to_string(sum) + " bytes, buffer " + tpl.bufferName +
                   " has " + std::to_string(d->size));
        }
    }
    // Recorded even when the binding failed, because loadMenu frees the forms of a failed load
    // through this list.
    b.tree->forms.push_back(f);
    b.madeForms[name] = f;
    return f;
}

Menu* makeMenu(Builder& b, const std::string& name, int depth);

// Recurses through makeMenu for a sub-menu. An action is looked up in the general function table,
// never in a buffer's own one.
MenuItem makeItem(Builder& b, const ItemDef& d, int depth) {
    MenuItem it;
    it.kind = d.kind;
    it.text = d.text;
    it.target = d.target;
    it.needs = d.needs;
    it.help = d.help;
    switch (d.kind) {
    case MenuItem::Kind::Submenu: it.menu = makeMenu(b, d.target, depth + 1); break;
    case MenuItem::Kind::FormItem: it.form = makeForm(b, d.target); break;
    case MenuItem::Kind::Action: it.action = findFunction(b.functions, d.target); break;
    }
    return it;
}

// A menu with every sub-menu and form it reaches (at most 16 levels deep).
Menu* makeMenu(Builder& b, const std::string& name, int depth) {
    if (auto it = b.madeMenus.find(name); it != b.madeMenus.end()) return it->second;
    auto def = b.lib.menus.find(name);
    if (def == b.lib.menus.end() || depth > 16) {
        b.fail("menu " + name + " is not in the library");
        return nullptr;
    }
    b.tree->menus.push_back(std::make_unique<Menu>());
    Menu* m = b.tree->menus.back().get();
    // Entered before the items are made: a sub-menu that leads back to this one then finds the
    // pointer here instead of recursing again.
    b.madeMenus[name] = m;
    m->name = name;
    m->bar = def->second.bar;
    m->title = def->second.title;
    for (const ItemDef& d : def->second.items) m->items.push_back(makeItem(b, d, depth));
    return m;
}

}  // namespace

// All or nothing: the caller gets a complete tree or a null menu with the reason. The tree holds
// copies of the definitions and no pointers into the library, while the data buffers and choice
// files stay the caller's and must outlive it.
LoadedMenu loadMenu(Library* lib, std::string_view name, const FunctionEntry* functions, const DataEntry* data) {
    if (!lib) return {nullptr, "no library"};
    if (!lib->parseError.empty()) return {nullptr, lib->parseError};
    Builder b{*lib, functions, data};
    Menu* root = makeMenu(b, std::string(name), 0);
    if (!b.ok || !root) {
        // The menus go with the builder's tree, but the forms are plain pointers and have to be
        // freed by hand.
        for (Form* f : b.tree->forms) freeForm(f);
        return {nullptr, b.error.empty() ? "menu cannot be loaded" : b.error};
    }
    trees()[root] = std::move(b.tree);
    return {root, ""};
}

// Takes the root that loadMenu returned; null, a sub-menu or a tree already freed is not found and
// nothing happens. Afterwards every menu and form pointer of the tree is invalid.
void freeMenuTree(Menu* root) {
    auto it = trees().find(root);
    if (it == trees().end()) return;
    // Before the erase, which destroys the list of forms together with the menus.
    for (Form* f : it->second->forms) freeForm(f);
    trees().erase(it);
}

}  // namespace merida::forms
