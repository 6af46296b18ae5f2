// The resources of the module linked into a native program, read as the loader reads a module's:
// found by the instance handle and the resource's name, a dialog template taken as it is stored.
// The bytes are the compiled .res file that the build links in (cmake/EmbedResources.cmake).
#include <optional>
#include <string>
#include <vector>

#include <strings.h>

#include "Recorder.h"
#include "standin/ResFile.h"
#include "standin/ui.h"

extern "C" const unsigned char standin_module_resources[];
extern "C" const std::size_t standin_module_resources_size;

namespace standin::ui {

namespace {

// Parsed once: the bytes never change while the program runs. Bytes that cannot be read are a
// fault of the build, reported on every look-up.
const std::vector<resfile::Resource>* ModuleResources()
{
    static std::string why;
    static const std::optional<std::vector<resfile::Resource>> resources = resfile::ParseResFile(
        std::vector<uint8_t>(standin_module_resources, standin_module_resources + standin_module_resources_size), &why);
    if (!resources) detail::Problem("the module's resources cannot be read: " + why);
    return resources ? &*resources : nullptr;
}

// A resource name as the caller passes it: MAKEINTRESOURCE of a number, or a name, which the
// platform compares without regard to letter case.
bool IsNamed(const resfile::NameOrId& name, LPCSTR lpName)
{
    if (IS_INTRESOURCE(lpName))
        return name.isId && name.id == static_cast<uint16_t>(reinterpret_cast<uintptr_t>(lpName));
    return lpName && !name.isId && strcasecmp(name.name.c_str(), lpName) == 0;
}

const resfile::Resource* FindModuleResource(HINSTANCE hInstance, uint16_t type, LPCSTR lpName)
{
    const std::vector<resfile::Resource>* pResources = hInstance == ModuleInstance() ? ModuleResources() : nullptr;
    if (!pResources) return nullptr;
    for (const resfile::Resource& res : *pResources)
        if (res.type == resfile::NameOrId::Id(type) && IsNamed(res.name, lpName)) return &res;
    return nullptr;
}

}  // namespace

std::optional<DialogTemplate> LoadDialogTemplate(HINSTANCE hInstance, LPCSTR lpTemplateName)
{
    const resfile::Resource* pRes = FindModuleResource(hInstance, resfile::RT_DIALOG, lpTemplateName);
    if (!pRes) return std::nullopt;
    std::string why;
    std::optional<resfile::DialogEx> dlg = resfile::ParseDialogEx(pRes->data, &why);
    if (!dlg) {
        detail::Problem("a dialog template of the module cannot be read: " + why);
        return std::nullopt;
    }
    DialogTemplate tmpl{dlg->style, dlg->exStyle, dlg->x, dlg->y, dlg->cx, dlg->cy, dlg->title, dlg->pointSize,
        dlg->weight, dlg->italic, dlg->charset, dlg->typeface, {}};
    for (const resfile::DialogItemEx& item : dlg->items) {
        tmpl.controls.push_back(ControlTemplate{item.id, resfile::ControlClassName(item.windowClass),
            item.title.isId ? std::string() : item.title.name, item.style, item.exStyle, item.x, item.y, item.cx,
            item.cy});
    }
    return tmpl;
}

}  // namespace standin::ui
