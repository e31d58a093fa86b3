// The program each library is linked into on its own, whole, with only the libraries it declares: the
// link fails when one of its files needs something its declared dependencies do not hold.
int main() {
  return 0;
}
