#include "app/window/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_inverse.hpp>
#include <utility>

#include "app/window/Shaders.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Camera.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderScene.h"
#include "engine/render/Renderer.h"

namespace lk {

bool SceneRenderer::Init(GpuCache* cache, std::string& error) {
  cache_ = cache;
  if (!mesh_.Build(shaders::kMesh, error)) return false;
  if (!meshTextured_.Build(shaders::kMeshTextured, error)) return false;
  if (!blob_.Build(shaders::kBlob, error)) return false;
  gl::GenVertexArrays(1, &blobVao_);
  return particles_.Init(error);
}

void SceneRenderer::Release() {
  mesh_.Release();
  meshTextured_.Release();
  blob_.Release();
  if (blobVao_ && gl::Loaded()) gl::DeleteVertexArrays(1, &blobVao_);
  blobVao_ = 0;
  particles_.Release();
  if (particleTexture_ && gl::Loaded()) gl::DeleteTextures(1, &particleTexture_);
  particleTexture_ = 0;
}

SceneLighting SceneRenderer::LightingOf(World& world) {
  SceneLighting out;
  // A sun high behind the viewer's left shoulder, so the faces a default camera sees
  // are not all lit alike.
  out.direction = glm::normalize(Vec3(0.3f, -1.0f, 0.5f));
  if (RenderScene* scene = RenderScene::Of(world)) {
    for (const Light* light : scene->lights()) {
      if (light->type != LightType::Directional || !light->isActiveAndEnabled()) continue;
      out.direction = glm::normalize(light->transform().forward());
      out.color = Vec3(light->color.r, light->color.g, light->color.b) * light->intensity;
      break;
    }
  }
  return out;
}

void SceneRenderer::Render(World& world, glm::ivec2 viewport, float aspect) {
  meshDraws_ = 0;
  blobsDrawn_ = 0;
  particlesDrawn_ = 0;
  pass_ = Pass::None;
  gl::Viewport(0, 0, viewport.x, viewport.y);
  gl::DepthMask(GL_TRUE);
  Camera* camera = Camera::Main(world);
  RenderScene* scene = RenderScene::Of(world);
  if (!camera && scene)
    for (Camera* c : scene->cameras())
      if (c->isActiveAndEnabled() && (!camera || c->depth < camera->depth)) camera = c;
  const Color bg = camera ? camera->backgroundColor : Color::Black();
  gl::ClearColor(bg.r, bg.g, bg.b, 1.0f);
  rowsCleared_ = viewport.y;
  if (!camera || !scene) {
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }

  if (aspect <= 0.0f)
    aspect = viewport.y > 0 ? static_cast<float>(viewport.x) / static_cast<float>(viewport.y) : 1.0f;
  const Mat4 view = camera->viewMatrix();
  const Mat4 viewProjection = camera->projectionMatrix(aspect) * view;

  opaque_.clear();
  blended_.clear();
  for (const Renderer* r : scene->renderers()) {
    if (!r->isActiveAndEnabled()) continue;
    Mesh* mesh = r->meshToDraw();
    if (!mesh) continue;
    const GpuMesh* gpu = cache_->Mesh(*mesh);
    if (!gpu) continue;
    const Mat4 model = r->transform().localToWorldMatrix();
    const Bounds bounds = r->worldBounds();
    const float distance = (view * Vec4(bounds.center, 1.0f)).z;
    for (size_t s = 0; s < gpu->submeshes.size(); ++s) {
      const Material* m = r->MaterialForSubmesh(s);
      if (!m || gpu->submeshes[s].second == 0) continue;
      Item item{r, gpu, s, m, model, m->EffectiveRenderQueue(), distance};
      item.boundsMin = bounds.min();
      item.boundsMax = bounds.max();
      (m->IsTransparent() ? blended_ : opaque_).push_back(item);
    }
  }
  ClearAllBut(CoveredRows(glm::inverse(viewProjection)), viewport);
  AddBlobs(world, view);
  std::stable_sort(opaque_.begin(), opaque_.end(), [](const Item& a, const Item& b) {
    return a.queue != b.queue ? a.queue < b.queue : a.distance < b.distance;
  });
  std::stable_sort(blended_.begin(), blended_.end(), [](const Item& a, const Item& b) {
    return a.queue != b.queue ? a.queue < b.queue : a.distance > b.distance;
  });

  const SceneLighting light = LightingOf(world);
  for (ShaderProgram* program : {&mesh_, &meshTextured_}) {
    program->Use();
    program->Set("uViewProjection", viewProjection);
    program->Set("uLightDirection", light.direction);
    program->Set("uLightColor", light.color);
    program->Set("uAmbient", light.ambient);
  }
  meshTextured_.Set("uTexture", 0);
  blob_.Use();
  blob_.Set("uViewProjection", viewProjection);
  gl::ActiveTexture(GL_TEXTURE0);

  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::Disable(GL_BLEND);
  for (const Item& item : opaque_) DrawItem(item);

  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::DepthMask(GL_FALSE);
  for (const Item& item : blended_) DrawItem(item);

  UsePass(Pass::None);
  gl::Disable(GL_CULL_FACE);
  DrawParticles(world, *camera, viewProjection);
  gl::DepthMask(GL_TRUE);
  gl::FrontFace(GL_CCW);
}

void SceneRenderer::UsePass(Pass pass) {
  if (pass == pass_) return;
  if (pass_ == Pass::Blob) gl::Enable(GL_CULL_FACE);
  pass_ = pass;
  switch (pass) {
    case Pass::None:
      break;
    case Pass::Flat:
      mesh_.Use();
      break;
    case Pass::Textured:
      meshTextured_.Use();
      break;
    case Pass::Blob:
      blob_.Use();
      gl::BindVertexArray(blobVao_);
      gl::Disable(GL_CULL_FACE);  // seen from above or below alike
      break;
  }
}

namespace {

// An active renderer with an opaque first material on the object or under it: a
// character whose body is hidden (one that escaped) casts no shadow.
bool ShowsOpaqueBody(const GameObject& go) {
  if (!go.activeInHierarchy()) return false;
  if (const Renderer* r = go.GetComponent<Renderer>(); r && r->isActiveAndEnabled() && r->meshToDraw()) {
    const Material* m = r->MaterialForSubmesh(0);
    if (m && !m->IsTransparent()) return true;
  }
  for (const Transform* child : go.transform().children())
    if (ShowsOpaqueBody(child->gameObject())) return true;
  return false;
}

}  // namespace

void SceneRenderer::AddBlobs(World& world, const Mat4& view) {
  // Objects that carry their own contact shadow get that one and no other.
  world.FindObjectsOfType(shadows_);
  for (const ContactShadow* s : shadows_) {
    if (!s->isActiveAndEnabled()) continue;
    const GameObject* caster = s->caster.get();
    if (caster ? !caster->activeInHierarchy() : !ShowsOpaqueBody(s->gameObject())) continue;
    Vec3 floor = s->WorldCenter();
    floor.y += kBlobLift;
    blended_.push_back(Item{nullptr, nullptr, 0, nullptr, Mat4(1.0f), Material::kQueueTransparent,
                            (view * Vec4(floor, 1.0f)).z, Vec4(floor, s->WorldRadius()), s->strength});
  }
  world.FindObjectsOfType(controllers_);
  for (const CharacterController* c : controllers_)
    if (!c->GetComponent<ContactShadow>()) AddBlob(c->gameObject(), view);
  for (const char* tag : {"Player", "AI"})
    for (const GameObject* go : world.ObjectsTagged(tag))
      if (go->activeInHierarchy() && !go->GetComponent<CharacterController>() &&
          !go->GetComponent<ContactShadow>())
        AddBlob(*go, view);
}

void SceneRenderer::AddBlob(const GameObject& character, const Mat4& view) {
  if (!ShowsOpaqueBody(character)) return;
  const Transform& t = character.transform();
  Vec3 feet = t.position();
  float radius = kBlobRadius;
  if (const auto* c = character.GetComponent<CharacterController>(); c && c->isActiveAndEnabled()) {
    const Vec3 scale = glm::abs(t.lossyScale());
    feet = t.TransformPoint(c->center()) - Vec3(0.0f, c->height() * 0.5f * scale.y, 0.0f);
    radius = c->radius() * std::max(scale.x, scale.z) * kBlobRadiusScale;
  }
  feet.y += kBlobLift;
  Item item{nullptr,
            nullptr,
            0,
            nullptr,
            Mat4(1.0f),
            Material::kQueueTransparent,
            (view * Vec4(feet, 1.0f)).z,
            Vec4(feet, radius),
            kBlobStrength};
  blended_.push_back(item);
}

void SceneRenderer::DrawBlob(const Item& item) {
  UsePass(Pass::Blob);
  blob_.Set("uBlob", item.blob);
  blob_.Set("uStrength", item.blobStrength);
  gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++blobsDrawn_;
}

float SceneRenderer::CoveredRows(const Mat4& unproject) const {
  // The corner rays, near plane to far, of the view's rows from `bottom` up to `top` (-1
  // to 1 in normalised device coordinates).
  auto band = [&](float bottom, float top, Vec3(&corners)[4][2]) {
    for (int i = 0; i < 4; ++i)
      for (int z = 0; z < 2; ++z) {
        const Vec4 p = unproject * Vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? top : bottom, z ? 1.0f : -1.0f, 1.0f);
        corners[i][z] = Vec3(p) / p.w;
      }
  };
  // The ground is what hides the background, when anything does: from the bottom up to
  // somewhere below the horizon, in pieces (the open ground in front of the arena's floor,
  // the floor, the ground beyond). The first face found over the lowest rows not yet
  // covered is grown upwards, and the next face taken from where it stops; another face
  // could cover more, but the first is what the arenas need.
  constexpr float kProbe = 0.02f;
  Vec3 corners[4][2];
  float covered = -1.0f;
  const Item* last = nullptr;
  for (int piece = 0; piece < kCoverPieces && covered < 1.0f; ++piece) {
    const float bottom = covered;
    band(bottom, std::min(bottom + kProbe, 1.0f), corners);
    const Item* face = nullptr;
    for (const Item& item : opaque_)
      if (&item != last && CoversView(item, corners)) {
        face = &item;
        break;
      }
    if (!face) break;
    last = face;
    band(bottom, 1.0f, corners);
    if (CoversView(*face, corners)) return 1.0f;
    float lo = std::min(bottom + kProbe, 1.0f), hi = 1.0f;
    for (int i = 0; i < 8; ++i) {
      const float mid = (lo + hi) * 0.5f;
      band(bottom, mid, corners);
      (CoversView(*face, corners) ? lo : hi) = mid;
    }
    covered = lo;
  }
  return covered;
}

void SceneRenderer::ClearAllBut(float coveredTop, glm::ivec2 viewport) {
  // Rows whose centres lie at or under `coveredTop` need no colour: those below the
  // first row cleared.
  const int rows = viewport.y;
  const int first =
      coveredTop >= 1.0f
          ? rows
          : std::clamp(static_cast<int>(std::floor((coveredTop + 1.0f) * 0.5f * static_cast<float>(rows))), 0,
                       rows);
  rowsCleared_ = rows - first;
  if (first == 0) {
    gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return;
  }
  gl::Clear(GL_DEPTH_BUFFER_BIT);
  if (first == rows) return;
  gl::Enable(GL_SCISSOR_TEST);
  gl::Scissor(0, first, viewport.x, rows - first);
  gl::Clear(GL_COLOR_BUFFER_BIT);
  gl::Disable(GL_SCISSOR_TEST);
}

bool SceneRenderer::CoversView(const Item& item, const Vec3 (&corners)[4][2]) {
  // Every corner ray must pass through the mesh's bounds (widened a little for rounding)
  // to meet one of its faces: most meshes are ruled out here, before their triangles.
  const Vec3 slack = (item.boundsMax - item.boundsMin) * 1e-4f + Vec3(1e-4f);
  const Vec3 lo = item.boundsMin - slack, hi = item.boundsMax + slack;
  for (const auto& corner : corners) {
    const Vec3 d = corner[1] - corner[0];
    float enter = 0.0f, leave = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
      if (d[axis] == 0.0f) {
        if (corner[0][axis] < lo[axis] || corner[0][axis] > hi[axis]) return false;
        continue;
      }
      float t0 = (lo[axis] - corner[0][axis]) / d[axis], t1 = (hi[axis] - corner[0][axis]) / d[axis];
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
    if (enter > leave) return false;
  }
  const Mesh* mesh = item.renderer->meshToDraw();
  const std::vector<uint32_t>& indices = mesh->GetTriangles(item.submesh);
  const std::vector<Vec3>& vertices = mesh->vertices();
  // A face the mesh vouches for stands for all of it; in a mesh of one submesh only, as
  // another submesh's material may let the background through.
  const std::vector<Vec3>& vouched = mesh->coverFace();
  const bool useVouched = mesh->subMeshCount() == 1 && vouched.size() >= 3 && vouched.size() <= kCoverCorners;
  if (!useVouched && indices.size() > kCoverTriangles * 3) return false;
  // Front faces are wound clockwise seen from the front, which makes cross(b - a, c - a)
  // point out of the front; a mirroring model turns the winding round (and DrawItem the
  // front face with it).
  const float facing = glm::determinant(glm::mat3(item.model)) < 0.0f ? -1.0f : 1.0f;

  // Whether every corner ray meets the convex polygon `poly` (front side to the camera)
  // strictly inside it and strictly between the near and far planes. The hull of those
  // points is then inside the polygon and between the planes, and it covers the view.
  auto covers = [&](const Vec3* poly, int n) {
    const Vec3 normal = glm::cross(poly[1] - poly[0], poly[2] - poly[0]);
    const float area = glm::length(normal);
    if (area <= 0.0f) return false;
    for (int i = 0; i < n; ++i) {
      const Vec3 turn = glm::cross(poly[(i + 1) % n] - poly[i], poly[(i + 2) % n] - poly[(i + 1) % n]);
      if (glm::dot(turn, normal) <= 0.0f) return false;  // not convex
    }
    for (const auto& corner : corners) {
      const Vec3 d = corner[1] - corner[0];
      const float along = glm::dot(normal, d);
      if (along * facing >= 0.0f) return false;  // seen from behind (or edge on) at this corner
      const float t = glm::dot(normal, poly[0] - corner[0]) / along;
      if (!(t > 1e-4f && t < 1.0f - 1e-4f)) return false;
      const Vec3 hit = corner[0] + d * t;
      for (int i = 0; i < n; ++i) {
        const Vec3 edge = poly[(i + 1) % n] - poly[i];
        const float inside = glm::dot(glm::cross(edge, hit - poly[i]), normal);
        if (inside <= 1e-4f * glm::length(edge) * area) return false;
      }
    }
    return true;
  };
  if (useVouched) {
    Vec3 poly[kCoverCorners];
    const int n = static_cast<int>(vouched.size());
    for (int i = 0; i < n; ++i) poly[i] = Vec3(item.model * Vec4(vouched[static_cast<size_t>(i)], 1.0f));
    return covers(poly, n);
  }
  Vec3 tri[kCoverTriangles][3];
  const size_t count = indices.size() / 3;
  for (size_t t = 0; t < count; ++t)
    for (int k = 0; k < 3; ++k) tri[t][k] = Vec3(item.model * Vec4(vertices[indices[t * 3 + k]], 1.0f));
  for (size_t a = 0; a < count; ++a) {
    if (covers(tri[a], 3)) return true;
    // With a coplanar triangle across one of its edges: the two halves of a quad.
    for (size_t b = a + 1; b < count; ++b)
      for (int e = 0; e < 3; ++e) {
        const Vec3 &p = tri[a][e], &q = tri[a][(e + 1) % 3];
        for (int k = 0; k < 3; ++k)
          if (tri[b][k] == q && tri[b][(k + 1) % 3] == p) {
            const Vec3 quad[4] = {p, tri[b][(k + 2) % 3], q, tri[a][(e + 2) % 3]};
            const Vec3 na = glm::cross(tri[a][1] - tri[a][0], tri[a][2] - tri[a][0]);
            const Vec3 nb = glm::cross(tri[b][1] - tri[b][0], tri[b][2] - tri[b][0]);
            const float flat = glm::dot(glm::normalize(na), glm::normalize(nb));
            if (flat > 1.0f - 1e-6f && covers(quad, 4)) return true;
          }
      }
  }
  return false;
}

void SceneRenderer::DrawItem(const Item& item) {
  if (!item.mesh) return DrawBlob(item);
  GLuint texture = 0;
  if (!item.material->texture.empty() && textures_) texture = textures_(item.material->texture);
  UsePass(texture ? Pass::Textured : Pass::Flat);
  ShaderProgram& program = texture ? meshTextured_ : mesh_;
  if (texture) gl::BindTexture(GL_TEXTURE_2D, texture);
  // The frame is left-handed and faces are wound clockwise seen from the front; a
  // mirroring scale turns that round.
  const glm::mat3 linear(item.model);
  gl::FrontFace(glm::determinant(linear) < 0.0f ? GL_CCW : GL_CW);
  program.Set("uModel", item.model);
  program.Set("uNormalMatrix", glm::inverseTranspose(linear));
  const Color& c = item.material->color;
  program.Set("uColor", Vec4(c.r, c.g, c.b, c.a));
  program.Set("uLit", item.material->shader == ShaderKind::Lit ? 1 : 0);
  gl::BindVertexArray(item.mesh->vao);
  const auto [first, count] = item.mesh->submeshes[item.submesh];
  gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(first) * sizeof(uint32_t)));
  ++meshDraws_;
}

GLuint SceneRenderer::ParticleTexture() {
  if (particleTexture_) return particleTexture_;
  // A soft round dot: particles read as puffs and sparks rather than squares.
  constexpr int kSize = 32;
  std::vector<uint8_t> pixels(kSize * kSize * 4);
  for (int y = 0; y < kSize; ++y)
    for (int x = 0; x < kSize; ++x) {
      const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
      const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float a = std::clamp((1.0f - r) * 2.5f, 0.0f, 1.0f);
      uint8_t* p = &pixels[static_cast<size_t>((y * kSize + x) * 4)];
      p[0] = p[1] = p[2] = 255;
      p[3] = static_cast<uint8_t>(a * 255.0f);
    }
  particleTexture_ = UploadTexture(kSize, kSize, pixels.data(), true);
  return particleTexture_;
}

void SceneRenderer::DrawParticles(World& world, const Camera& camera, const Mat4& viewProjection) {
  RenderScene* scene = RenderScene::Of(world);
  std::vector<Billboard>& billboards = billboards_;
  billboards.clear();
  const Vec3 camPos = camera.transform().position();
  const Vec3 forward = camera.transform().forward();
  for (const ParticleSystem* ps : scene->particleSystems()) {
    if (!ps->isActiveAndEnabled()) continue;
    for (const auto& p : ps->particles()) {
      Color c = p.color;
      if (ps->fadeOut && p.lifetime > 0.0f) c.a *= std::clamp(1.0f - p.age / p.lifetime, 0.0f, 1.0f);
      const Vec3 w = ps->WorldPosition(p);
      billboards.push_back({w, p.size, c, glm::dot(w - camPos, forward)});
    }
  }
  if (billboards.empty()) return;
  std::stable_sort(billboards.begin(), billboards.end(),
                   [](const Billboard& a, const Billboard& b) { return a.distance > b.distance; });
  const Vec3 right = camera.transform().right();
  const Vec3 up = camera.transform().up();
  const GLuint texture = ParticleTexture();
  particles_.Begin(viewProjection);
  for (const Billboard& b : billboards) {
    if (b.distance <= 0.0f) continue;
    const Vec3 r = right * (b.size * 0.5f), u = up * (b.size * 0.5f);
    const Vec3 corners[4] = {b.center - r - u, b.center + r - u, b.center + r + u, b.center - r + u};
    particles_.Quad(corners, {0, 0, 1, 1}, b.color, texture);
    ++particlesDrawn_;
  }
  particles_.End();
}

}  // namespace lk
