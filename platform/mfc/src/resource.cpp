// Resources per module: each module's tables, filled by the module's own
// registrations (the module is the one whose code calls), looked up along
// the chain the application sets: the resource module first, then the
// extension libraries in the order they joined, then every other module.
#include <mfc/app.h>
#include <mfc/extension.h>
#include <mfc/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <win32/codepage.h>
#include <win32/error.h>
#include <win32/locale.h>
#include <win32/module.h>

namespace {

// Resource id first, then language. std::map nodes do not move when others are added, so the
// pointers the look-ups return stay valid while more resources are registered.
template <typename T> using ByLanguage = std::map<UINT, std::map<LANGID, T>>;

// Held through unique_ptr in the module list, so its address, and the addresses of its tables, do
// not change when that list grows.
struct ModuleResources {
    HINSTANCE module = nullptr;
    ByLanguage<std::string> strings;
    ByLanguage<AFX_DLGTEMPLATE> dialogs;
    ByLanguage<std::vector<AFX_MENUITEM>> menus;
    ByLanguage<std::vector<ACCEL>> accelerators;
    ByLanguage<std::vector<UINT>> toolbars;
    ByLanguage<std::vector<unsigned char>> bitmaps;
    ByLanguage<std::vector<unsigned char>> icons;
};

struct Resources {
    std::recursive_mutex lock;
    // In the order the modules first registered.
    std::vector<std::unique_ptr<ModuleResources>> modules;
    // Null means not set; AfxGetResourceHandle then falls back to the application's instance.
    HINSTANCE resourceHandle = nullptr;
    // One entry per living CDynLinkLibrary object, in the order they were constructed. A module
    // can appear twice; Chain drops the repeat.
    std::vector<HINSTANCE> extensions;
};

// A function-local static is constructed at the first call, so registrations run by static
// initialisers of other source files find it ready, whatever their order.
Resources& Table()
{
    static Resources resources;
    return resources;
}

// Adds an empty entry for a module on its first registration, which fixes its place in the last
// part of the chain. Register holds the lock around it.
ModuleResources& Of(HINSTANCE module)
{
    Resources& table = Table();
    for (auto& entry : table.modules)
        if (entry->module == module)
            return *entry;
    table.modules.push_back(std::make_unique<ModuleResources>());
    table.modules.back()->module = module;
    return *table.modules.back();
}

// Unlike Of, this adds nothing, so looking up a module without resources does not put it on the
// chain.
const ModuleResources* Find(HINSTANCE module)
{
    for (const auto& entry : Table().modules)
        if (entry->module == module)
            return entry.get();
    return nullptr;
}

// The modules in the order a look-up visits them.
std::vector<const ModuleResources*> Chain()
{
    // The list may name a module several times and its first place counts. With resource module A,
    // extension B and registrations in the order B, A, C, the chain is A, B, C. Modules that
    // registered nothing drop out.
    Resources& table = Table();
    std::vector<HINSTANCE> order{AfxGetResourceHandle()};
    order.insert(order.end(), table.extensions.begin(), table.extensions.end());
    for (const auto& entry : table.modules)
        order.push_back(entry->module);
    std::vector<const ModuleResources*> chain;
    for (HINSTANCE module : order)
        if (const ModuleResources* resources = Find(module);
            resources && std::find(chain.begin(), chain.end(), resources) == chain.end())
            chain.push_back(resources);
    return chain;
}

// The user's language, else English, else the neutral variant, else (when
// asked) any.
template <typename T> const T* BestLanguage(const std::map<LANGID, T>& variants, bool anyLanguage = true)
{
    if (variants.empty())
        return nullptr;
    for (LANGID language : {GetUserDefaultLangID(), LANG_ENGLISH_US, LANGID(0)}) {
        auto hit = variants.find(language);
        if (hit != variants.end())
            return &hit->second;
    }
    // The map is sorted, so "any" is the variant with the lowest LANGID: for a French user and
    // variants 0x0407 and 0x0410 it is 0x0407. With anyLanguage false the same case gives null.
    return anyLanguage ? &variants.begin()->second : nullptr;
}

// The member pointer selects which table is searched. A null module is accepted, so the result of
// Find can be passed straight in.
template <typename T>
const T* InModule(const ModuleResources* resources, ByLanguage<T> ModuleResources::*table, UINT id,
                  bool anyLanguage = true)
{
    if (resources == nullptr)
        return nullptr;
    auto it = (resources->*table).find(id);
    return it == (resources->*table).end() ? nullptr : BestLanguage(it->second, anyLanguage);
}

// A module further along the chain that has the resource in the user's
// language (or English, or neutral) wins over one that has it only in
// another language, so that a library carrying just a translation of a
// resource another module owns shows it to the users of that language only.
template <typename T> const T* InChain(ByLanguage<T> ModuleResources::*table, UINT id, HINSTANCE* holder = nullptr)
{
    std::lock_guard guard(Table().lock);
    const std::vector<const ModuleResources*> chain = Chain();
    // The first pass takes preferred languages over the whole chain, the second takes whatever
    // there is. If the first module has the id only in German and the second in English, a French
    // user gets the second one's.
    for (bool anyLanguage : {false, true})
        for (const ModuleResources* resources : chain)
            if (const T* found = InModule(resources, table, id, anyLanguage)) {
                if (holder)
                    *holder = resources->module;
                // The pointer is used after the lock is released. That works because registered
                // values are neither replaced nor erased: Register refuses a duplicate.
                return found;
            }
    return nullptr;
}

// A second registration of one id (and language) in one module is a
// mistake in that module's tables: it is refused and reported, and the
// first one stays.
template <typename T>
BOOL Register(HINSTANCE module, ByLanguage<T> ModuleResources::*table, const char* kind, UINT id, LANGID language,
              T value)
{
    std::lock_guard guard(Table().lock);
    auto& variants = (Of(module).*table)[id];
    // emplace leaves an existing entry alone, which is what keeps the first registration. The same
    // id in another language is a separate entry and is accepted.
    if (!variants.emplace(language, std::move(value)).second) {
        char path[512] = {};
        GetModuleFileNameA(module, path, sizeof path);
        std::fprintf(stderr, "resource %s %u (language %u) registered twice in %s; the second is refused\n", kind, id,
                     static_cast<unsigned>(language), path);
        SetLastError(ERROR_ALREADY_EXISTS);
        return FALSE;
    }
    return TRUE;
}

// The source's UTF-8 in the active code page, as a resource compiler
// would store it; false for a text that is not UTF-8.
bool ToCodePage(std::string& text)
{
    // Has to come first: an empty conversion result counts as a failure below, and an empty text
    // is valid.
    if (text.empty())
        return true;
    std::u16string wide = win32::MultiByteToWide(text, CP_UTF8);
    // Checks by a round trip: bytes that are not valid UTF-8 do not come back the same. On failure
    // the text is left as it was.
    if (wide.empty() || win32::WideToMultiByte(wide, CP_UTF8) != text)
        return false;
    text = win32::WideToMultiByte(wide);
    return true;
}

// Stops at the first bad text, with the items before it already converted. The list is then a
// mixture, and AfxRegisterMenu refuses it whole.
bool ToCodePage(std::vector<AFX_MENUITEM>& items)
{
    for (AFX_MENUITEM& item : items)
        if (!ToCodePage(item.text) || !ToCodePage(item.popup))
            return false;
    return true;
}

bool ToCodePage(AFX_DLGTEMPLATE& tmpl)
{
    if (!ToCodePage(tmpl.caption))
        return false;
    for (AFX_DLGITEM& item : tmpl.items)
        if (!ToCodePage(item.caption))
            return false;
    return true;
}

// Returns FALSE itself, so a caller can report and refuse in one return statement.
BOOL RefuseText(const char* kind, UINT id)
{
    std::fprintf(stderr, "resource %s %u has a text that is not UTF-8; it is refused\n", kind, id);
    SetLastError(ERROR_INVALID_DATA);
    return FALSE;
}

BOOL RegisterString(HINSTANCE module, LANGID language, UINT id, const char* text)
{
    // A null text is registered as an empty string.
    std::string value(text ? text : "");
    if (!ToCodePage(value))
        return RefuseText("string", id);
    return Register(module, &ModuleResources::strings, "string", id, language, std::move(value));
}

} // namespace

HINSTANCE AfxModuleOf(const void* address)
{
    HMODULE module = nullptr;
    // The reference count is left unchanged, so the handle is borrowed and must not be released by
    // the caller.
    if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           static_cast<LPCSTR>(address), &module))
        return module;
    // The program itself is no library that can be opened by its path.
    return GetModuleHandleA(nullptr);
}

// A macro because the return address is that of the function it is expanded in. Each registering
// function has to use it directly; inside a helper such as RegisterString it would name this
// library instead of the module that called.
#define AFX_CALLER_MODULE AfxModuleOf(__builtin_return_address(0))

BOOL AfxRegisterString(LANGID language, UINT id, const char* text)
{
    return RegisterString(AFX_CALLER_MODULE, language, id, text);
}

BOOL AfxRegisterStrings(LANGID language, std::initializer_list<std::pair<UINT, const char*>> strings)
{
    HINSTANCE module = AFX_CALLER_MODULE;
    BOOL all = TRUE;
    // A refused string does not stop the rest: the others are still registered, and FALSE says
    // that at least one was not.
    for (const auto& [id, text] : strings)
        if (!RegisterString(module, language, id, text))
            all = FALSE;
    return all;
}

BOOL AfxRegisterDialogTemplate(AFX_DLGTEMPLATE tmpl)
{
    // Copied out first, because the template is moved into Register in the same call that passes
    // these two.
    UINT id = tmpl.id;
    LANGID language = tmpl.language;
    if (!ToCodePage(tmpl))
        return RefuseText("dialog", id);
    return Register(AFX_CALLER_MODULE, &ModuleResources::dialogs, "dialog", id, language, std::move(tmpl));
}

BOOL AfxRegisterMenu(UINT id, std::vector<AFX_MENUITEM> items, LANGID language)
{
    if (!ToCodePage(items))
        return RefuseText("menu", id);
    return Register(AFX_CALLER_MODULE, &ModuleResources::menus, "menu", id, language, std::move(items));
}

// Takes no language and files the table under the neutral LANGID 0, as the toolbars, bitmaps and
// icons below do. The first pass of a look-up accepts neutral, so for these kinds the chain order
// alone decides.
BOOL AfxRegisterAccelerators(UINT id, std::vector<ACCEL> accelerators)
{
    return Register(AFX_CALLER_MODULE, &ModuleResources::accelerators, "accelerator table", id, LANGID(0),
                    std::move(accelerators));
}

BOOL AfxRegisterToolBar(UINT id, std::vector<UINT> buttons)
{
    return Register(AFX_CALLER_MODULE, &ModuleResources::toolbars, "toolbar", id, LANGID(0), std::move(buttons));
}

BOOL AfxRegisterBitmap(UINT id, std::vector<unsigned char> imageBytes)
{
    return Register(AFX_CALLER_MODULE, &ModuleResources::bitmaps, "bitmap", id, LANGID(0), std::move(imageBytes));
}

BOOL AfxRegisterIcon(UINT id, std::vector<unsigned char> imageBytes)
{
    return Register(AFX_CALLER_MODULE, &ModuleResources::icons, "icon", id, LANGID(0), std::move(imageBytes));
}

// The text is already in the active code page. The pointer leads into the table, so the caller
// must not free it; null means that no module on the chain has the id.
const char* AfxFindString(UINT id)
{
    const std::string* text = InChain(&ModuleResources::strings, id);
    return text ? text->c_str() : nullptr;
}

const AFX_DLGTEMPLATE* AfxFindDialogTemplate(UINT id) { return InChain(&ModuleResources::dialogs, id); }
const std::vector<AFX_MENUITEM>* AfxFindMenu(UINT id) { return InChain(&ModuleResources::menus, id); }
const std::vector<ACCEL>* AfxFindAccelerators(UINT id) { return InChain(&ModuleResources::accelerators, id); }
const std::vector<UINT>* AfxFindToolBar(UINT id) { return InChain(&ModuleResources::toolbars, id); }
const std::vector<unsigned char>* AfxFindBitmapData(UINT id) { return InChain(&ModuleResources::bitmaps, id); }
const std::vector<unsigned char>* AfxFindIconData(UINT id) { return InChain(&ModuleResources::icons, id); }

// Searches just the given module, not the chain. A return of 0 stands for an error or for an empty
// string; an error also sets the last error.
int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size)
{
    std::lock_guard guard(Table().lock);
    const std::string* text = InModule(Find(module), &ModuleResources::strings, id);
    if (buffer == nullptr || size <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // Done before the result is checked, so a missing string leaves the caller with an empty
    // buffer, not stale text.
    buffer[0] = '\0';
    if (text == nullptr) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return 0;
    }
    // Cuts the text to leave room for the terminator: "Hello" into a buffer of 4 copies 3 bytes,
    // "Hel", and returns 3.
    size_t n = std::min(text->size(), static_cast<size_t>(size) - 1);
    std::memcpy(buffer, text->data(), n);
    buffer[n] = '\0';
    return static_cast<int>(n);
}

HACCEL LoadAcceleratorsA(HINSTANCE module, LPCSTR id)
{
    // Tables are registered by number, so a name given as a string cannot match and must not be
    // read as a number.
    if (!IS_INTRESOURCE(id)) {
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    auto number = static_cast<UINT>(reinterpret_cast<uintptr_t>(id));
    std::vector<ACCEL> entries;
    {
        std::lock_guard guard(Table().lock);
        // No module: the resource chain, as the frames' own look-ups go.
        const std::vector<ACCEL>* found = nullptr;
        if (module != nullptr)
            found = InModule(Find(module), &ModuleResources::accelerators, number);
        else
            for (const ModuleResources* resources : Chain())
                if ((found = InModule(resources, &ModuleResources::accelerators, number)) != nullptr)
                    break;
        if (found == nullptr) {
            SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
            return nullptr;
        }
        // Copied while the lock is held, so the accelerator table can be created after it is
        // released.
        entries = *found;
    }
    return CreateAcceleratorTableA(entries.data(), static_cast<int>(entries.size()));
}

// Answers which module a look-up of this id would be served from, using the same chain and
// language rules. The type is one of the RT_ constants, small numbers carried in a pointer, so it
// is compared as a number and not read as text. An unknown type gives the resource module.
HINSTANCE AfxFindResourceHandle(UINT id, LPCSTR type)
{
    HINSTANCE holder = nullptr;
    auto kind = reinterpret_cast<uintptr_t>(type);
    if (kind == reinterpret_cast<uintptr_t>(RT_STRING))
        InChain(&ModuleResources::strings, id, &holder);
    else if (kind == reinterpret_cast<uintptr_t>(RT_DIALOG))
        InChain(&ModuleResources::dialogs, id, &holder);
    else if (kind == reinterpret_cast<uintptr_t>(RT_MENU))
        InChain(&ModuleResources::menus, id, &holder);
    else if (kind == reinterpret_cast<uintptr_t>(RT_ACCELERATOR))
        InChain(&ModuleResources::accelerators, id, &holder);
    else if (kind == reinterpret_cast<uintptr_t>(RT_TOOLBAR))
        InChain(&ModuleResources::toolbars, id, &holder);
    else if (kind == reinterpret_cast<uintptr_t>(RT_BITMAP))
        InChain(&ModuleResources::bitmaps, id, &holder);
    else if (kind == reinterpret_cast<uintptr_t>(RT_ICON) || kind == reinterpret_cast<uintptr_t>(RT_GROUP_ICON))
        InChain(&ModuleResources::icons, id, &holder);
    // Where nothing holds it, the resource module, as MFC answers.
    return holder ? holder : AfxGetResourceHandle();
}

// The handle set by the application wins, then its instance handle, then the program's own module,
// so that a look-up has a starting point even before the application is set up.
HINSTANCE AfxGetResourceHandle()
{
    if (HINSTANCE set = Table().resourceHandle)
        return set;
    if (HINSTANCE instance = AfxGetInstanceHandle())
        return instance;
    return GetModuleHandleA(nullptr);
}

// Passing null removes the setting and brings back the fallbacks of AfxGetResourceHandle.
void AfxSetResourceHandle(HINSTANCE module)
{
    std::lock_guard guard(Table().lock);
    Table().resourceHandle = module;
}

BOOL AfxInitExtensionModule(AFX_EXTENSION_MODULE& state, HMODULE module)
{
    if (module == nullptr)
        return FALSE;
    // The library is its own resource module. This has to run before a CDynLinkLibrary is made
    // from the state, because the constructor copies both handles.
    state.hModule = module;
    state.hResource = module;
    state.bInitialized = TRUE;
    return TRUE;
}

IMPLEMENT_DYNAMIC(CDynLinkLibrary, CCmdTarget)

CDynLinkLibrary::CDynLinkLibrary(AFX_EXTENSION_MODULE& state, BOOL system)
    : m_hModule(state.hModule), m_hResource(state.hResource), m_bSystem(system)
{
    std::lock_guard guard(Table().lock);
    // Joining the chain is a matter of position: the library is searched after the resource module
    // and after extensions constructed earlier, but ahead of modules that merely registered
    // resources.
    Table().extensions.push_back(m_hResource);
}

// Takes out one matching entry, so a second object for the same module keeps its place. The
// registered resources stay in the tables, and look-ups still reach them through the last part of
// the chain.
CDynLinkLibrary::~CDynLinkLibrary()
{
    std::lock_guard guard(Table().lock);
    auto& chain = Table().extensions;
    auto it = std::find(chain.begin(), chain.end(), m_hResource);
    if (it != chain.end())
        chain.erase(it);
}
