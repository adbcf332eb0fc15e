# Twin of filter_database.vek: 100,000 rows (id, score), keep those scoring below 500.
rows = []
seed = 12345
for i in range(0, 100000):
    seed = (seed * 1103515245 + 12345) % 2147483648
    rows.append((i, seed % 1000))
kept = [row for row in rows if row[1] < 500]
print(len(kept), kept[0][0], kept[-1][0])
