// Layer "world": meshes and their caches, mesh worlds with named points and paths, and collision.
//
// Owns loaded geometry. The simulation parts (collision) never touch the GPU.
#pragma once
