// MeshGeometry: which meshes count as closed, so that the renderer may skip their back faces. An
// open mesh taken for a closed one would lose its far side; a closed one taken for open only
// costs time.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/window/MeshCache.h"
#include "engine/render/Mesh.h"

namespace ovalune::test {
namespace {

std::shared_ptr<Mesh> withTriangles(std::shared_ptr<Mesh> m, std::vector<int> tri) {
    m->setTriangles(std::move(tri));
    return m;
}

std::vector<int> reversed(std::vector<int> tri) {
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) std::swap(tri[i + 1], tri[i + 2]);
    return tri;
}

// Two unit cubes side by side in one mesh, the second wound as `second` says.
std::shared_ptr<Mesh> twoCubes(bool secondReversed) {
    auto a = Mesh::cube(), out = std::make_shared<Mesh>();
    std::vector<int> tri = a->triangles();
    out->vertices = a->vertices;
    for (glm::vec3 v : a->vertices) out->vertices.push_back(v + glm::vec3(3, 0, 0));
    std::vector<int> more = a->triangles();
    for (int& i : more) i += static_cast<int>(a->vertices.size());
    if (secondReversed) more = reversed(more);
    tri.insert(tri.end(), more.begin(), more.end());
    return withTriangles(out, tri);
}

}  // namespace

TEST(MeshFacesTest, OnlyClosedConsistentlyWoundMeshesMayLoseTheirBackFaces) {
    const FaceSide cube = MeshGeometry::of(*Mesh::cube()).faces;
    ASSERT_NE(cube, FaceSide::Both);
    const FaceSide inverted = cube == FaceSide::CounterClockwise ? FaceSide::Clockwise : FaceSide::CounterClockwise;

    auto cubeTris = Mesh::cube()->triangles();
    auto open = cubeTris;
    open.resize(open.size() - 6);  // one face missing
    auto flipped = cubeTris;
    std::swap(flipped[1], flipped[2]);  // one triangle wound the other way
    auto degenerate = cubeTris;
    degenerate.insert(degenerate.end(), {0, 0, 1});
    auto twoSidedQuad = Mesh::quad()->triangles(), back = reversed(twoSidedQuad);
    twoSidedQuad.insert(twoSidedQuad.end(), back.begin(), back.end());

    struct Case {
        const char* what;
        std::shared_ptr<Mesh> mesh;
        FaceSide faces;
    };
    const Case cases[] = {
        {"cube turned inside out", withTriangles(Mesh::cube(), reversed(cubeTris)), inverted},
        {"sphere (shared corners)", Mesh::sphere(), cube},
        {"cube with a face missing", withTriangles(Mesh::cube(), open), FaceSide::Both},
        {"cube with one triangle wound the other way", withTriangles(Mesh::cube(), flipped), FaceSide::Both},
        {"cube with a degenerate triangle", withTriangles(Mesh::cube(), degenerate), cube},
        {"quad", Mesh::quad(), FaceSide::Both},
        {"quad with its back as triangles of its own (no volume)", withTriangles(Mesh::quad(), twoSidedQuad),
         FaceSide::Both},
        {"two cubes wound alike", twoCubes(false), cube},
        {"two cubes, one inside out", twoCubes(true), FaceSide::Both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(MeshGeometry::of(*c.mesh).faces, c.faces);
    }
}

}  // namespace ovalune::test
