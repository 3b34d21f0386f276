# Prints N generated incomes, one a line (awk -v n=N -f generate_incomes.awk):
# whole amounts, amounts with cents and larger ones with a few decimals, in
# the ranges of every bracket; the same file on every run.
BEGIN {
  srand(9)
  for (i = 0; i < n; ++i) {
    k = rand()
    if (k < 0.6) printf "%d\n", int(rand() * 700000)
    else if (k < 0.9) printf "%.2f\n", rand() * 700000
    else printf "%d.%d\n", int(rand() * 1000000), int(rand() * 100)
  }
}
