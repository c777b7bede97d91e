// Internal to the physics module: the heap under Bullet. Bullet frees and allocates small blocks
// whenever an object leaves or enters its world (broadphase proxies, tree nodes, per-pair arrays)
// and whenever a shape is rebuilt; this heap keeps the blocks Bullet frees, by size, and hands them
// out again, so pooled objects coming and going cost no allocation once warm. All of it comes from
// operator new, so the engine's allocation counters see Bullet's heap use too.
#pragma once

namespace Engine::detail {

// Routes Bullet's allocations here. Must run before Bullet allocates anything (a block from the
// old allocator cannot come back here): PhysicsWorld.cpp calls it during static initialisation.
void InstallBulletHeap();

}  // namespace Engine::detail
