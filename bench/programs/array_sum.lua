-- Twin of array_sum.vek: fill a 200,000-element array by index, then sum it.
-- Lua tables count from 1: element i of the others is a[i + 1] here.
local a = {}
for i = 1, 200000 do
    a[i] = 0
end
for i = 0, 199999 do
    a[i + 1] = i
end
local total = 0
for i = 0, 199999 do
    total = total + a[i + 1]
end
print(total)
