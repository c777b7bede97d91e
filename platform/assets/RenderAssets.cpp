/*
 * Turns the bytes of texture, material and mesh files into assets and hands out the built-in
 * meshes and default material by path. Each loader is a plain AssetLoader value, a kind name, its
 * extensions and a function, which the resource store registers and calls with one file at a time.
 * Material and mesh files go through JsonReader, so whatever is wrong in them is reported at its
 * place in the file. A material that names a texture loads it through the shared asset lookup,
 * which can re-enter the store while the material itself is still being read.
 */
#include "platform/assets/RenderAssets.h"
#include "platform/assets/JsonReader.h"
#include "platform/assets/ResourceLoading.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Primitives.h"
#include "platform/render/Texture.h"

#include <array>
#include <utility>

namespace Engine {

namespace {
// One path may hold assets of several kinds, so the list is searched for the first one that is a
// Texture. With rock.json and rock.png in the folder, "rock" yields a template and a texture, and
// the template is passed over.
std::shared_ptr<Texture> TextureNamed(const JsonReader& json) {
    json.OnlyKeys({"asset"});
    const JsonReader pathReader = json["asset"];
    const auto [path, found] = detail::LoadNamedOrFail(pathReader, "texture");
    for (const auto& a : found)
        if (auto t = std::dynamic_pointer_cast<Texture>(a)) return t;
    // Reached both when nothing exists at the path and when only other kinds do.
    pathReader.Fail("no texture \"" + path + "\" in the resource folder");
}

template <class T, class Read>
std::vector<T> ReadList(const JsonReader& list, Read read) {
    std::vector<T> out;
    out.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) out.push_back(read(list.At(i)));
    return out;
}

// Indices come as one flat list: 6 make two triangles, while 7 leave a remainder of 1 and fail
// before any is read.
std::vector<int> ReadTriangles(const JsonReader& list) {
    if (list.size() % 3 != 0) list.Fail("expected three indices per triangle, found " + std::to_string(list.size()) + " indices");
    return ReadList<int>(list, [](const JsonReader& r) {
        const int64_t i = r.Int();
        // The range is checked on the 64-bit value, before narrowing could turn a large index into
        // a different valid one. Whether the index fits the vertex count is left to the mesh
        // setter.
        if (i < 0 || i > INT32_MAX) r.Fail("expected a vertex index, found " + std::to_string(i));
        return static_cast<int>(i);
    });
}

// Mesh setters report mismatched sizes and indices as std::invalid_argument; place them in the file.
template <class F>
void AtPlace(const JsonReader& r, F&& f) {
    try {
        f();
    } catch (const std::invalid_argument& e) {
        r.Fail(e.what());
    }
}
}  // namespace

AssetLoader RenderAssets::TextureLoader() {
    // The extension order matters to the store, which stops at the first file it finds for a
    // loader: a .png hides a .jpg of the same name.
    return {"Texture", {".png", ".jpg", ".jpeg", ".bmp", ".tga"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                auto t = Texture::LoadFromMemory(reinterpret_cast<const uint8_t*>(f.bytes.data()), f.bytes.size(), f.file);
                t->SetName(f.name());
                return t;
            }};
}

AssetLoader RenderAssets::MaterialLoader() {
    return {"Material", {".mat"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                const JsonReader r = JsonReader::Parse(f.bytes, f.file);
                // Checked before anything is read, so a misspelled key is an error instead of a
                // setting silently left at its default.
                r.OnlyKeys({"color", "mainTexture", "mainTextureScale", "mainTextureOffset", "emission", "shading", "flatShading",
                            "transparent", "doubleSided", "renderQueue"});
                auto m = std::make_shared<Material>(f.name());
                // A key that is absent leaves the member as the Material constructor set it; the
                // same holds for the optional keys below.
                if (auto v = r.Find("color")) m->color = v->AsColor();
                if (auto v = r.Find("mainTexture")) m->mainTexture = TextureNamed(*v);
                if (auto v = r.Find("mainTextureScale")) m->mainTextureScale = v->AsVector2();
                if (auto v = r.Find("mainTextureOffset")) m->mainTextureOffset = v->AsVector2();
                if (auto v = r.Find("emission")) m->emission = v->AsColor();
                if (auto v = r.Find("shading")) {
                    const std::string s = v->String();
                    if (s == "Lit") m->shading = Shading::Lit;
                    else if (s == "Unlit") m->shading = Shading::Unlit;
                    else v->Fail("expected \"Lit\" or \"Unlit\", found \"" + s + "\"");
                }
                // The current value is passed as the fallback, so the defaults live in Material
                // alone and are not repeated here.
                m->flatShading = r.Bool("flatShading", m->flatShading);
                m->transparent = r.Bool("transparent", m->transparent);
                m->doubleSided = r.Bool("doubleSided", m->doubleSided);
                m->renderQueue = static_cast<int>(r.Int("renderQueue", m->renderQueue));
                return m;
            }};
}

AssetLoader RenderAssets::MeshLoader() {
    return {"Mesh", {".mesh"}, [](const AssetFile& f) -> std::shared_ptr<Object> {
                const JsonReader r = JsonReader::Parse(f.bytes, f.file);
                r.OnlyKeys({"vertices", "normals", "uv", "colors", "triangles", "subMeshes"});
                auto mesh = std::make_shared<Mesh>(f.name());
                const JsonReader vertices = r["vertices"];
                // Vertices go in first and are the one required list, because the setters below
                // check their sizes and indices against them.
                mesh->SetVertices(ReadList<Vector3>(vertices, [](const JsonReader& v) { return v.AsVector3(); }));
                if (auto v = r.Find("normals"))
                    AtPlace(*v, [&] { mesh->SetNormals(ReadList<Vector3>(*v, [](const JsonReader& e) { return e.AsVector3(); })); });
                if (auto v = r.Find("uv"))
                    AtPlace(*v, [&] { mesh->SetUVs(ReadList<Vector2>(*v, [](const JsonReader& e) { return e.AsVector2(); })); });
                if (auto v = r.Find("colors"))
                    AtPlace(*v, [&] { mesh->SetColors(ReadList<Color>(*v, [](const JsonReader& e) { return e.AsColor(); })); });
                if (r.Has("triangles") && r.Has("subMeshes")) r["subMeshes"].Fail("a mesh has \"triangles\" or \"subMeshes\", not both");
                if (auto t = r.Find("triangles")) {
                    AtPlace(*t, [&] { mesh->SetTriangles(ReadTriangles(*t)); });
                } else if (auto subs = r.Find("subMeshes")) {
                    // An empty "subMeshes" list still leaves one submesh, without triangles. The
                    // count is set before the loop so that every index i it uses exists.
                    mesh->SetSubMeshCount(std::max<int>(1, static_cast<int>(subs->size())));
                    // Each submesh is wrapped on its own, so a bad index is reported at that entry
                    // and not at the whole list.
                    for (size_t i = 0; i < subs->size(); ++i)
                        AtPlace(subs->At(i), [&] { mesh->SetTriangles(ReadTriangles(subs->At(i)), static_cast<int>(i)); });
                }
                // Computed normals depend on the triangles, so this has to come after they are
                // set.
                if (!r.Find("normals")) mesh->RecalculateNormals();
                mesh->RecalculateBounds();
                return mesh;
            }};
}

// Paths are compared whole and case-sensitively. Null means the path is not built in, and the
// store then goes on to look in the folder.
std::shared_ptr<Object> RenderAssets::Builtin(std::string_view path) {
    static const std::array<std::pair<std::string_view, PrimitiveType>, 7> meshes{{{"Builtin/Cube", PrimitiveType::Cube},
                                                                                   {"Builtin/Sphere", PrimitiveType::Sphere},
                                                                                   {"Builtin/Capsule", PrimitiveType::Capsule},
                                                                                   {"Builtin/Cylinder", PrimitiveType::Cylinder},
                                                                                   {"Builtin/Plane", PrimitiveType::Plane},
                                                                                   {"Builtin/Quad", PrimitiveType::Quad},
                                                                                   {"Builtin/Cone", PrimitiveType::Cone}}};
    for (const auto& [name, type] : meshes)
        if (path == name) return Primitives::GetMesh(type);
    if (path == "Builtin/Default-Material") return Primitives::defaultMaterial();
    return nullptr;
}

}  // namespace Engine
