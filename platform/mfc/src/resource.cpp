#include <mfc/resource.h>

#include <map>
#include <mutex>
#include <win32/locale.h>

namespace {

struct Resources {
    std::recursive_mutex lock;
    std::map<UINT, std::map<LANGID, std::string>> strings;
    std::map<UINT, AFX_DLGTEMPLATE> dialogs;
    std::map<UINT, std::vector<AFX_MENUITEM>> menus;
    std::map<UINT, std::vector<ACCEL>> accelerators;
    std::map<UINT, std::vector<UINT>> toolbars;
    std::map<UINT, std::vector<unsigned char>> bitmaps;
};

Resources& Table()
{
    static Resources resources;
    return resources;
}

template <typename Map>
const typename Map::mapped_type* Find(Map& map, UINT id)
{
    std::lock_guard guard(Table().lock);
    auto it = map.find(id);
    return it == map.end() ? nullptr : &it->second;
}

} // namespace

void AfxRegisterString(LANGID language, UINT id, const char* text)
{
    std::lock_guard guard(Table().lock);
    Table().strings[id][language] = text ? text : "";
}

void AfxRegisterStrings(LANGID language, std::initializer_list<std::pair<UINT, const char*>> strings)
{
    for (const auto& [id, text] : strings)
        AfxRegisterString(language, id, text);
}

void AfxRegisterDialogTemplate(AFX_DLGTEMPLATE tmpl)
{
    std::lock_guard guard(Table().lock);
    UINT id = tmpl.id;
    Table().dialogs[id] = std::move(tmpl);
}

void AfxRegisterMenu(UINT id, std::vector<AFX_MENUITEM> items)
{
    std::lock_guard guard(Table().lock);
    Table().menus[id] = std::move(items);
}

void AfxRegisterAccelerators(UINT id, std::vector<ACCEL> accelerators)
{
    std::lock_guard guard(Table().lock);
    Table().accelerators[id] = std::move(accelerators);
}

void AfxRegisterToolBar(UINT id, std::vector<UINT> buttons)
{
    std::lock_guard guard(Table().lock);
    Table().toolbars[id] = std::move(buttons);
}

void AfxRegisterBitmap(UINT id, std::vector<unsigned char> imageBytes)
{
    std::lock_guard guard(Table().lock);
    Table().bitmaps[id] = std::move(imageBytes);
}

const char* AfxFindString(UINT id)
{
    Resources& table = Table();
    std::lock_guard guard(table.lock);
    auto it = table.strings.find(id);
    if (it == table.strings.end() || it->second.empty())
        return nullptr;
    for (LANGID language : {GetUserDefaultLangID(), LANG_ENGLISH_US}) {
        auto hit = it->second.find(language);
        if (hit != it->second.end())
            return hit->second.c_str();
    }
    return it->second.begin()->second.c_str();
}

const AFX_DLGTEMPLATE* AfxFindDialogTemplate(UINT id) { return Find(Table().dialogs, id); }
const std::vector<AFX_MENUITEM>* AfxFindMenu(UINT id) { return Find(Table().menus, id); }
const std::vector<ACCEL>* AfxFindAccelerators(UINT id) { return Find(Table().accelerators, id); }
const std::vector<UINT>* AfxFindToolBar(UINT id) { return Find(Table().toolbars, id); }
const std::vector<unsigned char>* AfxFindBitmapData(UINT id) { return Find(Table().bitmaps, id); }
