// The game's components register themselves from their own source files; this
// file keeps the game library non-empty while it has none.
namespace lk {
void GameModuleAnchor() {}
}  // namespace lk
