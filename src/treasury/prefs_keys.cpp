// Composed keys: a fixed word followed by a non-negative whole number, without separator or sign.
#include "treasury/prefs_keys.hpp"

namespace hz::keys {
namespace {
std::string Composed(std::string_view word, int number) {
  return std::string(word) + std::to_string(number < 0 ? 0 : number);
}
}  // namespace

std::string Urun(int type) {
  return Composed("urun", type);
}
std::string UrunFiyat(int type) {
  return Composed("urunFiyat", type);
}
std::string BaslangicPara(int type) {
  return Composed("baslangicPara", type);
}
std::string Iliski(int index) {
  return Composed("iliski", index);
}

}  // namespace hz::keys
