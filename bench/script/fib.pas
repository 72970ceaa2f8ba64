program Fib;
{$mode objfpc}
{ The same recursion as fib.bs, for the Free Pascal compiler. }
function Fib(n: Int64): Int64;
begin
  if n < 2 then Result := n
  else Result := Fib(n - 1) + Fib(n - 2);
end;
begin
  WriteLn(Fib(30));
end.
