-- Twin of int64_array.vek: a 200,000-element array, every element stored once, held to the end;
-- prints its size and last element.
-- Lua tables count from 1: element i of the others is a[i + 1] here.
local a = {}
for i = 1, 200000 do
    a[i] = 0
end
for i = 0, 199999 do
    a[i + 1] = i % 256
end
print(#a .. " " .. a[200000])
