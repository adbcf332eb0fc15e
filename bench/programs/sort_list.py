# Twin of sort_list.vek: append 200,000 pseudo-random numbers to a list, sort it.
items = []
seed = 12345
for i in range(1, 200001):
    seed = (seed * 1103515245 + 12345) % 2147483648
    items.append(seed)
items.sort()
print(items[0], items[100000], items[199999])
